// One record shown read-only with its actions: edit (after the scope for a series), archive,
// move to the trash, and restore from the trash.
import '../screens.css';
import { useState } from 'react';
import { Archive, ArchiveRestore, Link as LinkIcon, Pencil, Trash2 } from 'lucide-react';
import { errorMessage, formatDateTime, scheduleLabel, translate } from '../../../messages';
import type { Record } from '../../../record';
import type { SeriesScope } from '../../../occurrences';
import { openExternal } from '../../bridge';
import type { AppController } from '../../controller/appController';
import { useApp } from '../../controller/useApp';
import { ModalDialog } from '../../dialogs/ModalDialog';

const scopes: readonly SeriesScope[] = ['one', 'following', 'all'];

export function RecordDetail({ record, controller }: { record: Record; controller: AppController }) {
  const { state, app } = useApp(controller);
  const [choosingScope, setChoosingScope] = useState(false);
  const [confirmingDelete, setConfirmingDelete] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const shown = state.detailSchedule ?? record.schedule;
  const prefs = state.prefs;

  const act = (action: () => Promise<unknown> | void) => {
    setFailure(null);
    void (async () => {
      try {
        await action();
      } catch (error) {
        setFailure(errorMessage(error));
      }
    })();
  };
  const edit = (scope: SeriesScope) => {
    setChoosingScope(false);
    act(() => app.edit(record, state.detailSchedule, scope));
  };

  return (
    <ModalDialog title={translate(`record.${record.kind}`)} onClose={() => app.showDetail(null)} wide>
      <div className="dialog-body detail-body">
        {failure !== null && (
          <div className="error-banner" role="alert">
            {failure}
          </div>
        )}
        <h1>{record.title}</h1>
        <p className="muted" data-testid="detail-schedule">
          {scheduleLabel(shown, prefs)}
        </p>
        {record.location !== '' && (
          <p>
            {translate('editor.location')} · {record.location}
          </p>
        )}
        {record.tags.length > 0 && (
          <p className="tags">
            {record.tags.map((tag) => (
              <span key={tag} className="tag">
                #{tag}
              </span>
            ))}
          </p>
        )}
        {record.body !== '' && <p className="detail-text">{record.body}</p>}
        {record.links.map((link) => (
          <button key={link} type="button" className="link-button external-link" onClick={() => act(() => openExternal(link))}>
            <LinkIcon aria-hidden="true" size={16} />
            {link}
          </button>
        ))}
        <p className="muted small">{translate('app.updated', { time: formatDateTime(record.updatedAt, prefs) })}</p>
        {record.deletedAt !== null && <p className="muted small">{translate('app.deletedAt', { time: formatDateTime(record.deletedAt, prefs) })}</p>}
      </div>
      <div className="dialog-actions wrap">
        {record.deletedAt !== null ? (
          <button type="button" className="primary" disabled={state.busy} onClick={() => act(() => app.restore(record.id))}>
            {translate('common.restore')}
          </button>
        ) : (
          <>
            <button type="button" className="danger" onClick={() => setConfirmingDelete(true)}>
              <Trash2 aria-hidden="true" size={18} />
              {translate('common.delete')}
            </button>
            <button type="button" disabled={state.busy} onClick={() => act(() => app.archive(record))}>
              {record.status === 'archived' ? <ArchiveRestore aria-hidden="true" size={18} /> : <Archive aria-hidden="true" size={18} />}
              {translate(record.status === 'archived' ? 'common.unarchive' : 'common.archive')}
            </button>
            <button type="button" className="primary" onClick={() => (record.recurrence !== null ? setChoosingScope(true) : edit('all'))}>
              <Pencil aria-hidden="true" size={18} />
              {translate('common.edit')}
            </button>
          </>
        )}
      </div>
      {choosingScope && (
        <ModalDialog title={translate('series.title')} onClose={() => setChoosingScope(false)}>
          <div className="dialog-body">
            <p>{translate('series.hint')}</p>
          </div>
          <div className="dialog-actions wrap">
            {scopes.map((scope) => (
              <button key={scope} type="button" className={scope === 'all' ? 'primary' : ''} onClick={() => edit(scope)}>
                {translate(`series.${scope}`)}
              </button>
            ))}
          </div>
        </ModalDialog>
      )}
      {confirmingDelete && (
        <ModalDialog title={translate('editor.deleteConfirm')} onClose={() => setConfirmingDelete(false)}>
          <div className="dialog-body">
            <p>{translate('editor.deleteBody')}</p>
          </div>
          <div className="dialog-actions wrap">
            <button type="button" onClick={() => setConfirmingDelete(false)}>
              {translate('common.cancel')}
            </button>
            <button
              type="button"
              className="danger"
              disabled={state.busy}
              onClick={() => {
                setConfirmingDelete(false);
                act(() => app.remove(record));
              }}
            >
              {translate('common.delete')}
            </button>
          </div>
        </ModalDialog>
      )}
    </ModalDialog>
  );
}
