// The status notices under the top bar: expired session, sync error and open conflicts.
import { CloudOff, TriangleAlert } from 'lucide-react';
import { errorMessage, translate } from '../../messages';
import type { AppController } from '../controller/appController';
import type { AppState } from '../controller/appState';

export function Notices({ state, app, onOpenConflicts }: { state: AppState; app: AppController; onOpenConflicts: () => void }) {
  const conflicts = app.conflicts.length;
  const retry = () => app.retrySync().catch((error: unknown) => app.notify(errorMessage(error), 'error'));
  return (
    <>
      {state.sessionExpired && (
        <div className="global-notice" role="status">
          <span>{translate('account.expired')}</span>
          <button type="button" className="link-button" onClick={() => app.openAccount()}>
            {translate('settingsPage.login')}
          </button>
        </div>
      )}
      {state.syncError !== null && (
        <div className="global-notice" role="status">
          <CloudOff aria-hidden="true" size={18} />
          <span>{state.syncError}</span>
          {state.session !== null && (
            <button type="button" className="link-button" disabled={state.syncing} onClick={() => void retry()}>
              {translate('common.retry')}
            </button>
          )}
        </div>
      )}
      {conflicts > 0 && (
        <div className="global-notice warning-text">
          <TriangleAlert aria-hidden="true" size={18} />
          <span>{translate('conflicts.count_other', { count: conflicts })}</span>
          <button type="button" className="link-button" onClick={onOpenConflicts}>
            {translate('conflicts.open')}
          </button>
        </div>
      )}
    </>
  );
}
