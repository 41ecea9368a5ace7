// The calendar import, export and restore cards of the settings screen's backup tab, with the screen's error banner.
import '../../../styles/backup.css';
import type { AppController } from '../../controller/appController';
import { app as pageApp } from '../../controller/instance';
import { useApp } from '../../controller/useApp';
import { CalendarImportCard } from './CalendarImportCard';
import { ExportCard } from './ExportCard';
import { RestoreCard, type RestoredPreferences } from './RestoreCard';
import { useScreenTask, type ScreenTask } from './screenTask';

/** The cards, started over whenever the open workspace or the signed-in user changes. */
export function BackupCards({ controller = pageApp, task, onRestored }: { controller?: AppController; task?: ScreenTask; onRestored?: RestoredPreferences }) {
  const { state, app } = useApp(controller);
  const own = useScreenTask();
  const screen = task ?? own;
  const key = `${state.snapshot?.workspaceId ?? app.repo.workspaceId}:${state.session?.userId ?? ''}`;
  return (
    <>
      {task === undefined && own.error !== null && (
        <p className="error-banner" role="alert">
          {own.error}
        </p>
      )}
      <CalendarImportCard key={`import:${key}`} controller={app} />
      <ExportCard key={`export:${key}`} task={screen} controller={app} />
      <RestoreCard key={`restore:${key}`} task={screen} controller={app} onRestored={onRestored} />
    </>
  );
}
