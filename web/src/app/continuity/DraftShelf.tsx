// The drafts shelf above every page: unfinished editor forms of the open workspace, to resume or delete.
import { useState } from 'react';
import { translate } from '../../messages';
import type { AppController } from '../controller/appController';
import { app as pageApp } from '../controller/instance';
import { useApp } from '../controller/useApp';
import { ModalDialog } from '../dialogs/ModalDialog';
import type { EditorDraft } from './drafts';
import { deleteShelfDraft, draftShelfView } from './draftShelf';

/** The unfinished editor drafts of the open workspace, above every page (built afresh per workspace). */
export function DraftShelf({ controller = pageApp }: { controller?: AppController }) {
  const { state, app } = useApp(controller);
  const [deleting, setDeleting] = useState<EditorDraft | null>(null);
  const workspaceId = state.snapshot?.workspaceId ?? app.repo.workspaceId;
  const view = draftShelfView(state.snapshot?.settings ?? null, state.records, state.editor !== null);

  if (view.kind === 'invalid') {
    return (
      <p className="draft-shelf-invalid warning-text" role="alert">
        {translate('continuity.invalidDrafts')}
      </p>
    );
  }
  if (view.kind === 'hidden') return null;
  return (
    <section className="draft-shelf" aria-label={translate('continuity.drafts')}>
      <details>
        <summary>{translate('continuity.available', { count: view.items.length })}</summary>
        <p className="draft-shelf-note">{translate('continuity.localOnly')}</p>
        <ul>
          {view.items.map((item) => (
            <li key={item.draft.draftId}>
              <span className="draft-title">{item.title ?? translate('continuity.untitled')}</span>
              {item.conflict && <span className="warning-text">{translate('continuity.conflict')}</span>}
              <button type="button" onClick={() => app.restoreEditorDraft(item.draft)}>
                {translate('continuity.restore')}
              </button>
              <button type="button" onClick={() => setDeleting(item.draft)}>
                {translate('continuity.delete')}
              </button>
            </li>
          ))}
        </ul>
      </details>
      {deleting !== null && <DeleteDraftDialog app={app} workspaceId={workspaceId} draft={deleting} onClose={() => setDeleting(null)} />}
    </section>
  );
}

function DeleteDraftDialog({ app, workspaceId, draft, onClose }: { app: AppController; workspaceId: string; draft: EditorDraft; onClose: () => void }) {
  const [running, setRunning] = useState(false);
  const [failed, setFailed] = useState(false);

  const confirm = () => {
    setRunning(true);
    setFailed(false);
    deleteShelfDraft(app, workspaceId, draft).then(onClose, () => {
      setRunning(false);
      setFailed(true);
    });
  };

  return (
    <ModalDialog title={translate('continuity.delete')} onClose={() => (running ? undefined : onClose())}>
      <div className="dialog-body">
        <p>{translate('continuity.deleteConfirm')}</p>
        {failed && (
          <p className="error-banner" role="alert">
            {translate('continuity.draft_failed')}
          </p>
        )}
      </div>
      <div className="dialog-actions">
        <button type="button" disabled={running} onClick={onClose}>
          {translate('common.cancel')}
        </button>
        <button type="button" className="danger" disabled={running} onClick={confirm}>
          {translate('continuity.delete')}
        </button>
      </div>
    </ModalDialog>
  );
}
