// The day dialog: one date's items, annotations and a create button.
import { useMemo } from 'react';
import { formatDate, translate } from '../../../messages';
import { occurrencesByDay } from '../../../occurrences';
import { ModalDialog } from '../../dialogs/ModalDialog';
import { DayItems } from '../days/DayItems';
import { DayAnnotationsView } from '../layers/DayAnnotationsView';
import { useGoogleRangeEvents } from '../google/googleRange';
import { useScreenApp } from '../screenApp';
import { emptyBucket, type CalendarDay } from './CalendarDay';

export function DayDialog({ date, days, onClose }: { date: string; days: readonly CalendarDay[]; onClose: () => void }) {
  const { state, app } = useScreenApp();
  const { records, prefs } = state;
  const onScreen = days.find((day) => day.date === date);
  const ownBucket = useMemo(
    () => (onScreen !== undefined ? null : (occurrencesByDay(records, [date], prefs).get(date) ?? emptyBucket)),
    [onScreen, records, prefs, date],
  );
  const range = useGoogleRangeEvents(date, date);
  const bucket = onScreen?.bucket ?? ownBucket ?? emptyBucket;
  const google = onScreen?.google ?? range.onDay(date);
  const empty = bucket.items.length + google.length === 0;
  return (
    <ModalDialog title={formatDate(date, prefs)} onClose={onClose} className="month-day-dialog">
      <div className="dialog-body">
        {!bucket.error && !empty && (
          <div className="record-list">
            <DayItems local={bucket.items} google={google} />
          </div>
        )}
        {bucket.error && (
          <p role="alert" className="error-text">
            {translate('errorCode.EXPANSION_LIMIT')}
          </p>
        )}
        {!bucket.error && empty && <p className="help">{translate('calendar.empty')}</p>}
        <DayAnnotationsView date={date} options={prefs.calendarDisplay} />
      </div>
      <footer className="dialog-actions">
        <button
          type="button"
          className="primary"
          onClick={() => {
            onClose();
            app.create(undefined, date);
          }}
        >
          {translate('record.create')}
        </button>
        <button type="button" className="secondary" onClick={onClose}>
          {translate('common.close')}
        </button>
      </footer>
    </ModalDialog>
  );
}
