// Stand-ins for the record editor, the record detail, the conflict dialog and the account entry
// until those screens are in place: each opens and closes as the controller says.
import { translate } from '../../messages';
import type { AppController } from '../controller/appController';
import type { AppState } from '../controller/appState';
import { ModalDialog } from '../dialogs/ModalDialog';
import { EmptyState } from './EmptyState';

export function EditorStandIn({ state, app }: { state: AppState; app: AppController }) {
  const editor = state.editor!;
  return (
    <ModalDialog title={translate(editor.record === null ? 'record.create' : 'common.edit')} onClose={() => app.closeEditor()} className="editor-dialog" wide>
      <div className="dialog-body">
        <p className="muted">
          {translate(`record.${editor.kind}`)} · {editor.date}
        </p>
      </div>
      <div className="dialog-actions">
        <button type="button" onClick={() => app.closeEditor()}>
          {translate('common.cancel')}
        </button>
      </div>
    </ModalDialog>
  );
}

export function DetailStandIn({ title, app }: { title: string; app: AppController }) {
  return (
    <ModalDialog title={title} onClose={() => app.showDetail(null)}>
      <div className="dialog-body" />
    </ModalDialog>
  );
}

export function ConflictStandIn({ count, onClose }: { count: number; onClose: () => void }) {
  return (
    <ModalDialog title={translate('conflicts.title')} onClose={onClose}>
      <div className="dialog-body">
        <p>{translate('conflicts.hint')}</p>
        <p className="warning-text">{translate('conflicts.count_other', { count })}</p>
      </div>
    </ModalDialog>
  );
}

export function AccountEntryStandIn({ app }: { app: AppController }) {
  return (
    <main className="startup account-entry" id="main-content" tabIndex={-1}>
      <img src="./tessavorin.svg" alt="" width={64} height={64} />
      <EmptyState
        title={translate('account.entry')}
        hint={translate('account.localHint')}
        action={{ label: translate('account.localUse'), onClick: () => void app.useGuest() }}
      />
    </main>
  );
}
