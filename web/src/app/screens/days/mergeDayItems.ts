// The merged, ordered list of one day's local occurrences and Google events.
import type { AgendaItem } from '../../../occurrences';
import { epochMillisecondsOfInstant } from '../../../time';
import type { DayItem, GoogleDayItem } from './dayItem';

function startMilliseconds(item: DayItem): number {
  if (item.schedule.kind !== 'timed') return 0;
  try {
    return epochMillisecondsOfInstant(item.schedule.start);
  } catch {
    return Number.NaN;
  }
}

/**
 * Local items first, then Google events, sorted: items that are not timed before timed ones;
 * timed ones by start instant, then key; the others by key (locale-aware comparison).
 */
export function mergeDayItems(local: readonly AgendaItem[], google: readonly GoogleDayItem[]): DayItem[] {
  const items: DayItem[] = [
    ...local.map((item): DayItem => ({ source: 'local', key: `local/${item.occurrence.key}`, item, schedule: item.occurrence.schedule })),
    ...google.map((event): DayItem => ({ source: 'google', key: `google/${event.calendarId}/${event.id}`, item: event, schedule: event.schedule })),
  ];
  const keyed = items.map((item) => ({ item, timed: item.schedule.kind === 'timed', start: startMilliseconds(item) }));
  keyed.sort((a, b) => {
    if (a.timed !== b.timed) return a.timed ? 1 : -1;
    if (a.timed && a.start !== b.start) {
      // An unreadable start sorts after every readable one.
      if (Number.isNaN(a.start)) return 1;
      if (Number.isNaN(b.start)) return -1;
      return a.start - b.start;
    }
    return a.item.key.localeCompare(b.item.key);
  });
  return keyed.map(({ item }) => item);
}
