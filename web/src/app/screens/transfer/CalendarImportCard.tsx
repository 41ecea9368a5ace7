// The backup tab's calendar import card: choose an .ics file, preview it in a worker, import the new events.
import { useState } from 'react';
import type { AppController } from '../../controller/appController';
import { app as pageApp } from '../../controller/instance';
import { useApp } from '../../controller/useApp';
import { openTextFile } from '../../../shell/textFiles';
import { errorMessage, translate } from '../../../messages';
import { todayDate } from '../../../occurrences/calendarDates';
import { uniqueCalendarImports } from '../../../transfer/calendarImportKey';
import type { CalendarImportPreview } from '../../../transfer/previewIcsImport';
import { runImportPreviewWorker } from '../../../transfer/runImportPreviewWorker';
import { CalendarImportDialog } from './CalendarImportDialog';
import { importDefaultDates, importPreviewOptions, importRangeReady } from './calendarImportPlan';

export interface CalendarImportCardProps {
  controller?: AppController;
  open?: typeof openTextFile;
  preview?: typeof runImportPreviewWorker;
}

/** Rendered afresh (keyed) per workspace, so a preview never outlives its workspace. */
export function CalendarImportCard({ controller = pageApp, open = openTextFile, preview: runPreview = runImportPreviewWorker }: CalendarImportCardProps) {
  const { state, app } = useApp(controller);
  const timeZone = state.prefs.timeZone;
  const [dates, setDates] = useState(() => importDefaultDates(todayDate(state.prefs)));
  const [filter, setFilter] = useState(false);
  const [text, setText] = useState<string | null>(null);
  const [preview, setPreview] = useState<CalendarImportPreview | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [dialogError, setDialogError] = useState<string | null>(null);
  const rangeReady = importRangeReady(dates.from, dates.through);
  const workspace = () => app.repo.workspaceId;

  const build = async (source: string, expand: boolean, started: string) => {
    const options = importPreviewOptions({ filter, expand, ...dates, timeZone, untitled: translate('migration.untitled') });
    try {
      const built = await runPreview(source, options);
      if (workspace() === started) setPreview(built);
    } catch (failure) {
      if (workspace() !== started) return;
      if (preview === null) setError(errorMessage(failure));
      else setDialogError(errorMessage(failure));
    }
  };

  const choose = async () => {
    const started = workspace();
    setBusy(true);
    setError(null);
    try {
      const chosen = await open('ics');
      if (chosen === null || workspace() !== started) return;
      setText(chosen);
      await build(chosen, false, started);
    } catch (failure) {
      if (workspace() === started) setError(errorMessage(failure));
    } finally {
      setBusy(false);
    }
  };

  const expand = async () => {
    if (text === null) return;
    setBusy(true);
    setDialogError(null);
    try {
      await build(text, true, workspace());
    } finally {
      setBusy(false);
    }
  };

  const confirm = async (candidates: CalendarImportPreview['records']) => {
    setBusy(true);
    setDialogError(null);
    try {
      await app.importCalendar(candidates, uniqueCalendarImports);
      setPreview(null);
      setText(null);
    } catch (failure) {
      setDialogError(errorMessage(failure));
    } finally {
      setBusy(false);
    }
  };

  const close = () => {
    if (busy) return;
    setPreview(null);
    setText(null);
    setDialogError(null);
  };

  return (
    <section className="settings-card" aria-labelledby="calendar-import-title">
      <h3 id="calendar-import-title">{translate('migration.title')}</h3>
      <p className="help">{translate('migration.autoHint')}</p>
      <p className="help">{translate('migration.googleHelp')}</p>
      <label className="checkbox-field">
        <input type="checkbox" checked={filter} onChange={(event) => setFilter(event.target.checked)} />
        <span>{translate('migration.filter')}</span>
      </label>
      {filter && <ImportDates dates={dates} onChange={setDates} />}
      <p className="help">{translate('migration.timeZone', { zone: timeZone })}</p>
      {preview === null && error !== null && (
        <p className="error-banner" role="alert">
          {error}
        </p>
      )}
      <div className="button-row">
        <button type="button" className="primary" disabled={busy || state.busy || (filter && !rangeReady)} onClick={() => void choose()}>
          {translate(busy ? 'migration.working' : 'migration.choose')}
        </button>
      </div>
      {preview !== null && (
        <CalendarImportDialog
          preview={preview}
          existing={state.records}
          timeZone={timeZone}
          destination={app.accountActive && state.session !== null ? state.session.email : translate('migration.guest')}
          busy={busy}
          appBusy={state.busy}
          error={dialogError}
          dates={<ImportDates dates={dates} onChange={setDates} />}
          rangeReady={rangeReady}
          onExpand={() => void expand()}
          onConfirm={(candidates) => void confirm(candidates)}
          onClose={close}
        />
      )}
    </section>
  );
}

function ImportDates({ dates, onChange }: { dates: { from: string; through: string }; onChange: (dates: { from: string; through: string }) => void }) {
  return (
    <div className="field-grid">
      <label className="field">
        <span>{translate('migration.from')}</span>
        <input type="date" value={dates.from} onChange={(event) => onChange({ ...dates, from: event.target.value })} />
      </label>
      <label className="field">
        <span>{translate('migration.through')}</span>
        <input type="date" value={dates.through} onChange={(event) => onChange({ ...dates, through: event.target.value })} />
      </label>
    </div>
  );
}
