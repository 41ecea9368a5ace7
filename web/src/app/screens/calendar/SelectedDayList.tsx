// The selected date's full list: its annotations, then its items or an empty state.
import { translate } from '../../../messages';
import { DayItems } from '../days/DayItems';
import { EmptyState } from '../days/EmptyState';
import { DayAnnotationsView } from '../layers/DayAnnotationsView';
import { useScreenApp } from '../screenApp';
import type { CalendarDay } from './CalendarDay';

export function SelectedDayList({ day, compactEmpty = false }: { day: CalendarDay; compactEmpty?: boolean }) {
  const { state, app } = useScreenApp();
  const { bucket, google } = day;
  return (
    <>
      <DayAnnotationsView date={day.date} options={state.prefs.calendarDisplay} />
      {bucket.error ? (
        <p role="alert" className="error-text">
          {translate('errorCode.EXPANSION_LIMIT')}
        </p>
      ) : bucket.items.length + google.length > 0 ? (
        <div className="record-list">
          <DayItems local={bucket.items} google={google} />
        </div>
      ) : (
        <EmptyState title={translate('calendar.empty')} action={translate('record.create')} onAction={() => app.create()} compact={compactEmpty} />
      )}
    </>
  );
}
