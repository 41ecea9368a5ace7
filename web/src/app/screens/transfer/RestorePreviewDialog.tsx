// The preview of a chosen backup: what it adds, what it would replace, and the confirmation.
import { useState } from 'react';
import type { AppController } from '../../controller/appController';
import { ModalDialog } from '../../dialogs/ModalDialog';
import { translate } from '../../../messages';
import type { Preferences } from '../../../store';
import type { ImportPreview } from '../../../transfer/backupPreview';
import { hasAttachmentReferences, offersExperience, previewUnreleased, replacedNamespaceNames, restorableRecords, restoreRequest } from './restorePlan';
import type { ScreenTask } from './screenTask';

const listedRecords = 12;

export interface RestorePreviewDialogProps {
  preview: ImportPreview;
  baseline: unknown;
  task: ScreenTask;
  controller: AppController;
  busy: boolean;
  /** Called after a confirmed restore that wrote the backup's display preferences. */
  onRestored?: (preferences: Preferences) => void;
  onClose: () => void;
}

export function RestorePreviewDialog({ preview, baseline, task, controller, busy, onRestored, onClose }: RestorePreviewDialogProps) {
  const [withPreferences, setWithPreferences] = useState(false);
  const [withExperience, setWithExperience] = useState(false);
  const { backup } = preview;
  const choice = { preferences: withPreferences, experience: withExperience };
  const request = restoreRequest(preview, choice, controller.getSnapshot().prefs);
  const replaced = replacedNamespaceNames(request);
  const blocked = previewUnreleased(preview, withExperience);

  const confirm = () => {
    void task
      .run(() => controller.importCopies(restorableRecords(preview), request.preferences, request.experience, baseline))
      .then((done) => {
        if (!done) return;
        if (request.preferences !== undefined) onRestored?.(request.preferences);
        onClose();
      });
  };

  return (
    <ModalDialog title={translate('settingsPage.importPreview')} onClose={() => (busy ? undefined : onClose())}>
      <div className="dialog-body">
        <p>{translate('settingsPage.importCount_other', { count: preview.total })}</p>
        {preview.deleted > 0 && <p>{translate('settingsPage.importTrash_other', { count: preview.deleted })}</p>}
        <ul className="preview-records">
          {backup.records.slice(0, listedRecords).map((record) => (
            <li key={record.id}>
              {translate(`record.${record.kind}`)} · {record.title}
            </li>
          ))}
        </ul>
        {previewUnreleased(preview, true) && (
          <p className="notice" role="alert">
            {translate('experienceCompatibility.unreleasedImport')}
          </p>
        )}
        {backup.settings !== null && (
          <label className="layer-option">
            <input type="checkbox" checked={withPreferences} onChange={(event) => setWithPreferences(event.target.checked)} />
            <span>
              <span>{translate('calendarLayers.restore')}</span>
              <small className="help">{translate('calendarLayers.restoreHint')}</small>
            </span>
          </label>
        )}
        {offersExperience(preview) && (
          <label className="layer-option">
            <input type="checkbox" checked={withExperience} onChange={(event) => setWithExperience(event.target.checked)} />
            <span>{translate('experienceCompatibility.restoreSettings')}</span>
          </label>
        )}
        {replaced !== '' && <p className="notice">{translate('settingsPage.importReplaces', { names: replaced })}</p>}
        {preview.unresolvedRelations.length > 0 && (
          <p className="notice">{translate('experienceCompatibility.externalRelations', { count: preview.unresolvedRelations.length })}</p>
        )}
        {hasAttachmentReferences(preview) && <p className="notice">{translate('experienceCompatibility.attachmentReferences')}</p>}
        {task.error !== null && (
          <p className="error-banner" role="alert">
            {task.error}
          </p>
        )}
      </div>
      <div className="dialog-actions">
        <button type="button" disabled={busy} onClick={onClose}>
          {translate('common.cancel')}
        </button>
        <button type="button" className="primary" disabled={busy || blocked} onClick={confirm}>
          {translate('settingsPage.importConfirm')}
        </button>
      </div>
    </ModalDialog>
  );
}
