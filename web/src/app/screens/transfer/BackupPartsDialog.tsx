// The parts of a large backup, saved one at a time from one fixed snapshot.
import { useState } from 'react';
import { saveTextFile } from '../../../shell/textFiles';
import { ModalDialog } from '../../dialogs/ModalDialog';
import { errorMessage, translate } from '../../../messages';
import type { ExportPlan } from '../../../transfer/jsonBackup';

export interface BackupPartsDialogProps {
  plan: ExportPlan;
  onClose: () => void;
  save?: typeof saveTextFile;
}

/** One row per part with its save button; one save at a time, closing held back meanwhile. */
export function BackupPartsDialog({ plan, onClose, save = saveTextFile }: BackupPartsDialogProps) {
  const [saved, setSaved] = useState<ReadonlySet<number>>(new Set());
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const savePart = (index: number) => {
    const part = plan.parts[index];
    setSaving(true);
    setError(null);
    save(part.name, part.content, 'application/json')
      .then((done) => {
        if (done) setSaved((previous) => new Set(previous).add(index));
      })
      .catch((failure: unknown) => setError(errorMessage(failure)))
      .finally(() => setSaving(false));
  };

  return (
    <ModalDialog title={translate('backupParts.title')} wide onClose={() => (saving ? undefined : onClose())}>
      <div className="dialog-body">
        <p>{translate('backupParts.summary', { count: plan.total, parts: plan.parts.length })}</p>
        <p className="help">{translate('backupParts.snapshotHint')}</p>
        <p className="help">{translate('backupParts.restoreHint')}</p>
        <p role="status">{translate('backupParts.progress', { done: saved.size, total: plan.parts.length })}</p>
        {error !== null && (
          <p className="error-banner" role="alert">
            {error}
          </p>
        )}
        <ol className="backup-parts">
          {plan.parts.map((part, index) => {
            const number = index + 1;
            const done = saved.has(index);
            return (
              <li key={part.name}>
                <strong>{translate('backupParts.part', { number, count: part.count })}</strong>
                <span className="backup-part-name">{part.name}</span>
                {part.deleted > 0 && <span>{translate('backupParts.deleted', { count: part.deleted })}</span>}
                <button type="button" disabled={saving} onClick={() => savePart(index)}>
                  {translate(done ? 'backupParts.downloadAgain' : 'backupParts.download', { number })}
                </button>
                {done && <span className="success-text">{translate('backupParts.saved')}</span>}
              </li>
            );
          })}
        </ol>
      </div>
      <div className="dialog-actions">
        <button type="button" disabled={saving} onClick={onClose}>
          {translate('common.close')}
        </button>
      </div>
    </ModalDialog>
  );
}
