// The backup tab's export card: a JSON backup, a Markdown file or a calendar file.
import { useState } from 'react';
import type { AppController } from '../../controller/appController';
import { app as pageApp } from '../../controller/instance';
import { useApp } from '../../controller/useApp';
import { translate } from '../../../messages';
import type { ExportPlan } from '../../../transfer/jsonBackup';
import { BackupPartsDialog } from './BackupPartsDialog';
import { exportWorkspaceFile, icsSkippedNotice, type ExportFormat } from './exportWorkspaceFile';
import type { ScreenTask } from './screenTask';

const buttons: Array<[ExportFormat, string]> = [
  ['json', 'settingsPage.exportJson'],
  ['md', 'settingsPage.exportMarkdown'],
  ['ics', 'settingsPage.exportIcs'],
];

/** Rendered afresh (keyed) per workspace and user, so its switch and parts dialog start over. */
export function ExportCard({ task, controller = pageApp }: { task: ScreenTask; controller?: AppController }) {
  const { state, app } = useApp(controller);
  const [includeSettings, setIncludeSettings] = useState(false);
  const [plan, setPlan] = useState<ExportPlan | null>(null);
  const [skippedNotice, setSkippedNotice] = useState<string | null>(null);
  const busy = task.busy || state.busy;

  const exportAs = (format: ExportFormat) => {
    setSkippedNotice(null);
    const onSkipped = (skipped: Parameters<typeof icsSkippedNotice>[0]) => setSkippedNotice(icsSkippedNotice(skipped));
    void task.run(() => exportWorkspaceFile(app, format, { includeSettings, openParts: setPlan, onSkipped }));
  };

  return (
    <section className="settings-card" aria-labelledby="export-card-title">
      <h3 id="export-card-title">{translate('settingsPage.exportTitle')}</h3>
      <p>{translate('settingsPage.exportHint')}</p>
      <label className="layer-option">
        <input type="checkbox" checked={includeSettings} onChange={(event) => setIncludeSettings(event.target.checked)} />
        <span>{translate('experienceCompatibility.includeSettings')}</span>
      </label>
      <div className="button-row">
        {buttons.map(([format, label]) => (
          <button key={format} type="button" disabled={busy} onClick={() => exportAs(format)}>
            {translate(label)}
          </button>
        ))}
      </div>
      {skippedNotice !== null && (
        <p className="notice" role="status">
          {skippedNotice}
        </p>
      )}
      <p className="help">{translate('settingsPage.privacyBackup')}</p>
      {plan !== null && <BackupPartsDialog plan={plan} onClose={() => setPlan(null)} />}
    </section>
  );
}
