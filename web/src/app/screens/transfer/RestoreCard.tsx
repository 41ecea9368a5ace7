// The backup tab's restore card: choose a JSON backup, preview it, add its records as copies.
import { useState } from 'react';
import type { AppController } from '../../controller/appController';
import { app as pageApp } from '../../controller/instance';
import { useApp } from '../../controller/useApp';
import { openTextFile } from '../../../shell/textFiles';
import { translate } from '../../../messages';
import type { Preferences } from '../../../store';
import type { ImportPreview } from '../../../transfer/backupPreview';
import { RestorePreviewDialog } from './RestorePreviewDialog';
import type { ScreenTask } from './screenTask';

interface Pending {
  preview: ImportPreview;
  /** The settings the preview saw: restored namespaces must still hold these values. */
  baseline: unknown;
}

/** Told after a restore that brought back the backup's display preferences, with them. */
export type RestoredPreferences = (preferences: Preferences) => void;

/** Rendered afresh (keyed) per workspace, so a preview never outlives its workspace. */
export function RestoreCard({
  task,
  controller = pageApp,
  open = openTextFile,
  onRestored,
}: {
  task: ScreenTask;
  controller?: AppController;
  open?: typeof openTextFile;
  onRestored?: RestoredPreferences;
}) {
  const { state, app } = useApp(controller);
  const [pending, setPending] = useState<Pending | null>(null);
  const busy = task.busy || state.busy;

  const choose = () => {
    void task.run(async () => {
      const text = await open('json');
      if (text === null) return;
      const { previewJsonImport } = await import('../../../transfer/transferModule');
      const preview = previewJsonImport(text);
      setPending({ preview, baseline: app.getSnapshot().snapshot?.settings ?? null });
    });
  };

  return (
    <section className="settings-card" aria-labelledby="restore-card-title">
      <h3 id="restore-card-title">{translate('settingsPage.importTitle')}</h3>
      <p>{translate('settingsPage.importHint')}</p>
      <div className="button-row">
        <button type="button" disabled={busy} onClick={choose}>
          {translate('settingsPage.importChoose')}
        </button>
      </div>
      {pending !== null && (
        <RestorePreviewDialog
          key={pending.preview.backup.exportedAt + pending.preview.total}
          preview={pending.preview}
          baseline={pending.baseline}
          task={task}
          controller={app}
          busy={busy}
          onRestored={onRestored}
          onClose={() => setPending(null)}
        />
      )}
    </section>
  );
}
