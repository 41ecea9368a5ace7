// The row of short weekday names above a calendar grid.
import { formatDate } from '../../../messages';
import { useScreenApp } from '../screenApp';

export function WeekdayHeadings({ dates }: { dates: readonly string[] }) {
  const { state } = useScreenApp();
  return (
    <>
      {dates.map((date) => (
        <div key={date} className="weekday" aria-hidden="true">
          {formatDate(date, state.prefs, { weekday: 'short' })}
        </div>
      ))}
    </>
  );
}
