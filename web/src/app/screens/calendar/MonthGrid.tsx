// The month view: six weeks of day cells, each a button that opens the day's dialog.
import { translate, formatDate } from '../../../messages';
import { dayLayerLabel } from '../../../layers/pageLayers';
import type { CalendarDisplay } from '../../../record/calendarDisplay';
import { DayAnnotationsView } from '../layers/DayAnnotationsView';
import { SchoolDayMarksView } from '../layers/SchoolDayMarksView';
import { useScreenApp } from '../screenApp';
import type { CalendarDay } from './CalendarDay';
import { WeekdayHeadings } from './WeekdayHeadings';

const PREVIEW_TITLES = 3;

/** The accessible name of a month cell: its non-empty parts joined with "，". */
export function monthCellLabel(longDate: string, layerLabel: string, count: number, titles: readonly string[]): string {
  return [longDate, layerLabel, translate('calendar.monthItems_other', { count }), ...titles].filter((part) => part !== '').join('，');
}

export function MonthGrid({ days, today, onOpenDay }: { days: readonly CalendarDay[]; today: string; onOpenDay: (date: string) => void }) {
  const { state, app } = useScreenApp();
  const { prefs, selectedDate } = state;
  const display: CalendarDisplay = prefs.calendarDisplay;
  const month = selectedDate.slice(0, 7);
  return (
    <div className="calendar-grid month-grid">
      <WeekdayHeadings dates={days.slice(0, 7).map((day) => day.date)} />
      {days.map(({ date, bucket, google }, index) => {
        const count = bucket.items.length + google.length;
        const selected = date === selectedDate;
        const classes = ['day-cell', date.slice(0, 7) !== month ? 'outside-month' : '', selected ? 'selected-day' : '', date === today ? 'is-today' : ''];
        const label = monthCellLabel(
          formatDate(date, prefs),
          dayLayerLabel(date, display),
          count,
          bucket.items.slice(0, PREVIEW_TITLES).map((item) => item.record.title),
        );
        const preview = bucket.items[0]?.record.title ?? google[0]?.title ?? '';
        return (
          <section key={date} data-date={date} className={classes.filter((name) => name !== '').join(' ')}>
            <button
              type="button"
              className="month-day-button"
              aria-pressed={selected}
              onClick={() => {
                app.selectDate(date);
                onOpenDay(date);
              }}
            >
              <span className="visually-hidden">{label}</span>
              <span className="month-day-content" aria-hidden="true">
              <span className="day-heading">
                <span className={date === today ? 'day-number today-number' : 'day-number'}>{Number(date.slice(8))}</span>
                {count > 0 && <span className="month-item-count">{count}</span>}
              </span>
              <SchoolDayMarksView date={date} options={display} firstInRow={index % 7 === 0} decorative />
              <DayAnnotationsView date={date} options={display} decorative />
              <span className="month-event-preview">{preview}</span>
              {bucket.error && <span className="warning-text">{translate('errorCode.EXPANSION_LIMIT')}</span>}
              </span>
            </button>
          </section>
        );
      })}
    </div>
  );
}
