// The continuity store's failure toast: shown once per kind of store until a store of that kind
// succeeds again. Toasts have no timer, so a repeating one would replace an undo toast.
import { translate } from '../../messages';
import type { AppController } from '../controller/appController';

export type ContinuityKind = 'view' | 'scroll' | 'filter';

const shown = new WeakMap<AppController, Set<ContinuityKind>>();

function shownOf(app: AppController): Set<ContinuityKind> {
  let kinds = shown.get(app);
  if (kinds === undefined) {
    kinds = new Set();
    shown.set(app, kinds);
  }
  return kinds;
}

export function continuityFailed(app: AppController, kind: ContinuityKind): void {
  const kinds = shownOf(app);
  if (kinds.has(kind)) return;
  kinds.add(kind);
  app.notify(translate('continuity.viewFailed'), 'error');
}

export function continuitySucceeded(app: AppController, kind: ContinuityKind): void {
  shownOf(app).delete(kind);
}
