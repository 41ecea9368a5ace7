// The week view: seven day columns with the day number, school marks, annotations and up to
// eight items each.
import { formatDate, translate } from '../../../messages';
import { dayLayerLabel } from '../../../layers/pageLayers';
import { DayItems } from '../days/DayItems';
import { isNarrowScreen } from '../days/isNarrowScreen';
import { DayAnnotationsView } from '../layers/DayAnnotationsView';
import { SchoolDayMarksView } from '../layers/SchoolDayMarksView';
import { useScreenApp } from '../screenApp';
import type { CalendarDay } from './CalendarDay';
import { WeekdayHeadings } from './WeekdayHeadings';

const WEEK_ITEMS_SHOWN = 8;

export interface WeekGridProps {
  days: readonly CalendarDay[];
  today: string;
  onAgenda: () => void;
  onSchoolDetails: (date: string) => void;
}

export function WeekGrid({ days, today, onAgenda, onSchoolDetails }: WeekGridProps) {
  const { state, app } = useScreenApp();
  const { prefs, selectedDate } = state;
  const display = prefs.calendarDisplay;
  const month = selectedDate.slice(0, 7);
  const selectThen = (date: string, wide: () => void) => {
    app.selectDate(date);
    if (!isNarrowScreen()) wide();
  };
  return (
    <div className="calendar-grid week-grid">
      <WeekdayHeadings dates={days.map((day) => day.date)} />
      {days.map(({ date, bucket, google }, index) => {
        const selected = date === selectedDate;
        const classes = ['day-cell', 'week-cell', date.slice(0, 7) !== month ? 'outside-month' : '', selected ? 'selected-day' : '', date === today ? 'is-today' : ''];
        const label = [formatDate(date, prefs), dayLayerLabel(date, display)].filter((part) => part !== '').join('，');
        return (
          <section key={date} data-date={date} className={classes.filter((name) => name !== '').join(' ')}>
            <button type="button" className={date === today ? 'day-number today-number' : 'day-number'} aria-pressed={selected} onClick={() => selectThen(date, onAgenda)}>
              <span className="visually-hidden">{label}</span>
              <span aria-hidden="true">{Number(date.slice(8))}</span>
            </button>
            <SchoolDayMarksView date={date} options={display} firstInRow={index % 7 === 0} onOpen={() => selectThen(date, () => onSchoolDetails(date))} />
            <DayAnnotationsView date={date} options={display} compact onOpen={() => selectThen(date, onAgenda)} />
            {bucket.error ? (
              <p className="warning-text">{translate('errorCode.EXPANSION_LIMIT')}</p>
            ) : (
              <DayItems
                local={bucket.items}
                google={google}
                compact
                limit={WEEK_ITEMS_SHOWN}
                onMore={() => {
                  app.selectDate(date);
                  onAgenda();
                }}
              />
            )}
          </section>
        );
      })}
    </div>
  );
}
