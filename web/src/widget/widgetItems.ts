// The items of a widget snapshot before and after formatting: one per record occurrence or
// Google event, with its dates in the user's zone and its instants in epoch milliseconds.
import { formatDate, formatTime } from '../messages/dateLabels';
import type { FormatPreferences } from '../time/formatPreferences';
import type { Schedule } from '../record/recordTypes';
import { addDays, localDateOfInstant, startOfLocalDay } from '../time';
import { instantText } from '../time/civil';
import { epochMillisecondsOfInstant } from '../time/instantMilliseconds';
import type { WidgetItem, WidgetTone } from './widgetSnapshot';

export interface UnformattedWidgetItem {
  readonly key: string;
  readonly recordId: string | null;
  readonly title: string;
  readonly tone: WidgetTone;
  readonly date: string;
  readonly lastDate: string;
  readonly start: number | null;
  readonly end: number | null;
  readonly allDay: boolean;
}

/** First instants of dates in one zone, in epoch milliseconds, computed once per date. */
export class DayStarts {
  private readonly starts = new Map<string, number>();

  constructor(readonly timeZone: string) {}

  of(date: string): number {
    let start = this.starts.get(date);
    if (start === undefined) {
      start = startOfLocalDay(date, this.timeZone) * 1000;
      this.starts.set(date, start);
    }
    return start;
  }
}

function localDate(milliseconds: number, zone: string): string {
  return localDateOfInstant(Math.floor(milliseconds / 1000), zone);
}

/** The item of one schedule; null for a schedule without a date. */
export function widgetItemFromSchedule(
  fields: Pick<UnformattedWidgetItem, 'key' | 'recordId' | 'title' | 'tone'>,
  schedule: Schedule,
  timeZone: string,
): UnformattedWidgetItem | null {
  switch (schedule.kind) {
    case 'timed': {
      const start = epochMillisecondsOfInstant(schedule.start);
      const end = epochMillisecondsOfInstant(schedule.end);
      const date = localDate(start, timeZone);
      // An event that ends at midnight does not reach the next day.
      const lastDate = end > start ? localDate(end - 1, timeZone) : date;
      return { ...fields, date, lastDate, start, end, allDay: false };
    }
    case 'date':
      return { ...fields, date: schedule.date, lastDate: schedule.date, start: null, end: null, allDay: false };
    case 'allDay': {
      const last = addDays(schedule.endDateExclusive, -1);
      const lastDate = last < schedule.startDate ? schedule.startDate : last;
      return { ...fields, date: schedule.startDate, lastDate, start: null, end: null, allDay: true };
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
