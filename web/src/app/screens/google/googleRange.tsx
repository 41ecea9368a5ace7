// The Google pieces the calendars place: the events of a range of dates, their notice, their
// entries and a record's sync badge. The account has no Google calendars here yet, so the
// range is always empty and settled.
import { useEffect } from 'react';
import type { Record } from '../../../record';
import type { GoogleDayItem } from '../days/dayItem';
import { formatTime } from '../../../messages';
import type { FormatPreferences } from '../../../time';
import { useScreenApp } from '../screenApp';

export interface GoogleRange {
  readonly error: boolean;
  readonly pending: boolean;
  readonly offline: boolean;
  onDay(date: string): GoogleDayItem[];
}

const emptyRange: GoogleRange = Object.freeze({ error: false, pending: false, offline: false, onDay: () => [] });

export function useGoogleRangeEvents(_first: string, _last: string): GoogleRange {
  return emptyRange;
}

export function GoogleInboundNotice(_props: { error: boolean; pending: boolean; offline: boolean }) {
  return null;
}

/** Google events of one day, full or compact. */
export function GoogleInboundEvents({ events, compact = false, prefs }: { events: readonly GoogleDayItem[]; compact?: boolean; prefs: FormatPreferences }) {
  return (
    <>
      {events.map((event) => (
        <div key={`${event.calendarId}/${event.id}`} className={compact ? 'calendar-event google-event' : 'google-event-row'}>
          {event.schedule.kind === 'timed' && <span className="event-time">{formatTime(event.schedule.start, prefs)}</span>}
          <span>{event.title}</span>
        </div>
      ))}
    </>
  );
}

export function GoogleSyncBadge(_props: { record: Record }) {
  return null;
}

/** Asks the controller to refresh the Google status of the records on screen. */
export function useGoogleStatusRefresh(records: readonly Record[]): void {
  const { app } = useScreenApp();
  const ids = records.map((record) => record.id).join(',');
  useEffect(() => {
    if (ids !== '') void app.refreshGoogle(ids.split(','));
  }, [app, ids]);
}

