// The items of a widget snapshot before and after formatting: one per record occurrence or
// Google event, with its dates in the user's zone and its instants in epoch milliseconds.
import { formatDate, formatTime } from '../messages/dateLabels';
import type { FormatPreferences } from '../time/formatPreferences';
import type { Schedule } from '../record/recordTypes';
import { addDays, startOfLocalDay } from '../time';
import { dateTextOfDayNumber, instantText, SECONDS_PER_DAY } from '../time/civil';
import { ZoneOffsetTable } from '../time/zoneOffsets';
import { epochMillisecondsOfInstant } from '../time/instantMilliseconds';
import type { WidgetItem } from './widgetSnapshot';

/** A widget item before formatting: without its time, range and date label. */
export type UnformattedWidgetItem = Omit<WidgetItem, 'time' | 'range' | 'dateLabel'>;

/** Dates and first instants of dates in one zone, in epoch milliseconds, each computed once. */
export class DayStarts {
  private readonly starts = new Map<string, number>();
  private readonly offsets: ZoneOffsetTable;
  private readonly dates = new Map<number, string>();

  constructor(readonly timeZone: string) {
    this.offsets = new ZoneOffsetTable(timeZone);
  }

  /** The date the zone's clocks show at the instant. */
  dateOf(milliseconds: number): string {
    const seconds = Math.floor(milliseconds / 1000);
    const day = Math.floor((seconds + this.offsets.offsetAt(seconds)) / SECONDS_PER_DAY);
    let text = this.dates.get(day);
    if (text === undefined) {
      text = dateTextOfDayNumber(day);
      this.dates.set(day, text);
    }
    return text;
  }

  of(date: string): number {
    let start = this.starts.get(date);
    if (start === undefined) {
      start = startOfLocalDay(date, this.timeZone) * 1000;
      this.starts.set(date, start);
    }
    return start;
  }
}

function item(
  fields: Pick<UnformattedWidgetItem, 'key' | 'recordId' | 'title' | 'tone'>,
  date: string,
  lastDate: string,
  start: number | null,
  end: number | null,
  allDay: boolean,
): UnformattedWidgetItem {
  return { key: fields.key, recordId: fields.recordId, title: fields.title, tone: fields.tone, date, lastDate, start, end, allDay };
}

/** The item of one schedule; null for a schedule without a date. */
export function widgetItemFromSchedule(
  fields: Pick<UnformattedWidgetItem, 'key' | 'recordId' | 'title' | 'tone'>,
  schedule: Schedule,
  days: DayStarts,
): UnformattedWidgetItem | null {
  switch (schedule.kind) {
    case 'timed': {
      const start = epochMillisecondsOfInstant(schedule.start);
      const end = epochMillisecondsOfInstant(schedule.end);
      const date = days.dateOf(start);
      // An event that ends at midnight does not reach the next day.
      const lastDate = end > start ? days.dateOf(end - 1) : date;
      return item(fields, date, lastDate, start, end, false);
    }
    case 'date':
      return item(fields, schedule.date, schedule.date, null, null, false);
    case 'allDay': {
      const last = addDays(schedule.endDateExclusive, -1);
      return item(fields, schedule.startDate, last < schedule.startDate ? schedule.startDate : last, null, null, true);
    }
    case 'none':
      return null;
  }
}

export function widgetItemStart(item: UnformattedWidgetItem, days: DayStarts): number {
  return item.start ?? days.of(item.date);
}

export function widgetItemEnd(item: UnformattedWidgetItem, days: DayStarts): number {
  return item.end ?? days.of(addDays(item.lastDate, 1));
}

const collator = new Intl.Collator();

/** Untimed before timed, timed by start; then by title, then by key. */
export function compareWidgetItems(a: UnformattedWidgetItem, b: UnformattedWidgetItem): number {
  if (a.start === null || b.start === null) {
    if (a.start !== b.start) return a.start === null ? -1 : 1;
  } else if (a.start !== b.start) {
    return a.start - b.start;
  }
  return collator.compare(a.title, b.title) || collator.compare(a.key, b.key);
}

/** The first `count` items in `compare` order, ties in list order; the list itself is left as it is. */
export function firstInOrder<T>(items: readonly T[], count: number, compare: (a: T, b: T) => number): T[] {
  const first: T[] = [];
  for (const candidate of items) {
    if (first.length === count && compare(candidate, first[count - 1] as T) >= 0) continue;
    let at = first.length;
    while (at > 0 && compare(candidate, first[at - 1] as T) < 0) at -= 1;
    first.splice(at, 0, candidate);
    if (first.length > count) first.pop();
  }
  return first;
}

export const WIDGET_DATE_LABEL: Intl.DateTimeFormatOptions = { month: 'long', day: 'numeric', weekday: 'short' };

function timeOf(milliseconds: number, prefs: FormatPreferences): string {
  const seconds = Math.floor(milliseconds / 1000);
  return formatTime(instantText(seconds, (milliseconds - seconds * 1000) * 1_000_000), prefs);
}

/** Adds the formatted start time, time range and date label. */
export function formatWidgetItem(item: UnformattedWidgetItem, prefs: FormatPreferences): WidgetItem {
  const dateLabel = formatDate(item.date, prefs, WIDGET_DATE_LABEL);
  if (item.start === null || item.end === null) return { ...item, time: '', range: '', dateLabel };
  const time = timeOf(item.start, prefs);
  const range = item.end > item.start && item.lastDate === item.date ? `${time}\u2013${timeOf(item.end, prefs)}` : time;
  return { ...item, time, range, dateLabel };
}
