// The calendar import's preview: what the file adds, what it skips and why, and the confirmation.
import type { ReactNode } from 'react';
import { ModalDialog } from '../../dialogs/ModalDialog';
import { translate } from '../../../messages';
import type { Record } from '../../../record';
import { uniqueCalendarImports } from '../../../transfer/calendarImportKey';
import type { CalendarImportPreview } from '../../../transfer/previewIcsImport';
import { importListDate } from './calendarImportPlan';

const listedRecords = 30;

export interface CalendarImportDialogProps {
  preview: CalendarImportPreview;
  /** All records of the workspace, trashed ones included. */
  existing: readonly Record[];
  timeZone: string;
  destination: string;
  busy: boolean;
  appBusy: boolean;
  error: string | null;
  /** The range fields shown when open series need a range. */
  dates: ReactNode;
  rangeReady: boolean;
  onExpand: () => void;
  onConfirm: (candidates: Record[]) => void;
  onClose: () => void;
}

export function CalendarImportDialog(props: CalendarImportDialogProps) {
  const { preview, busy } = props;
  const candidates = uniqueCalendarImports(preview.records, props.existing);
  return (
    <ModalDialog title={translate('migration.preview')} onClose={() => (busy ? undefined : props.onClose())}>
      <div className="dialog-body">
        {preview.needsRecurrenceRange ? (
          <>
            <p className="notice">{translate('migration.infiniteHint')}</p>
            {props.dates}
            <div className="button-row">
              <button type="button" disabled={busy || !props.rangeReady} onClick={props.onExpand}>
                {translate('migration.expand')}
              </button>
            </div>
          </>
        ) : (
          <PreviewSummary {...props} candidates={candidates} />
        )}
        {props.error !== null && (
          <p className="error-banner" role="alert">
            {props.error}
          </p>
        )}
      </div>
      <div className="dialog-actions">
        <button type="button" disabled={busy} onClick={props.onClose}>
          {translate('common.cancel')}
        </button>
        <button
          type="button"
          className="primary"
          disabled={busy || props.appBusy || preview.needsRecurrenceRange || candidates.length === 0}
          onClick={() => props.onConfirm(candidates)}
        >
          {translate(busy ? 'migration.working' : 'migration.confirm')}
        </button>
      </div>
    </ModalDialog>
  );
}

function PreviewSummary({ preview, candidates, timeZone, destination }: CalendarImportDialogProps & { candidates: Record[] }) {
  return (
    <>
      <p>{translate('migration.count_other', { count: candidates.length })}</p>
      <p>{translate('migration.duplicates_other', { count: preview.records.length - candidates.length })}</p>
      <p>{translate('migration.excluded_other', { count: preview.excluded })}</p>
      {preview.gapOccurrencesDropped > 0 && <p className="notice">{translate('migration.gapDropped_other', { count: preview.gapOccurrencesDropped })}</p>}
      {preview.recurringSeries > 0 && <p>{translate('migration.recurringSnapshot')}</p>}
      {preview.unsupported > 0 && (
        <p className="notice" role="alert">
          {translate('migration.unsupported_other', { count: preview.unsupported })}
        </p>
      )}
      {preview.issues.length > 0 && (
        <details>
          <summary>{translate('migration.details')}</summary>
          <p className="help">{translate('migration.detailsLimit')}</p>
          <ul>
            {preview.issues.map((issue, index) => (
              <li key={index}>
                {issue.title} · {translate(`migration.reason.${issue.reason}`)}
              </li>
            ))}
          </ul>
        </details>
      )}
      {preview.warnings.length > 0 && <p className="help">{translate('migration.metadata')}</p>}
      <p className="help">{translate('migration.noWriteback')}</p>
      <p>{translate('migration.destination', { workspace: destination })}</p>
      <ul className="preview-records">
        {candidates.slice(0, listedRecords).map((record) => (
          <li key={record.id}>
            {importListDate(record, timeZone)} · {record.title}
          </li>
        ))}
      </ul>
    </>
  );
}
