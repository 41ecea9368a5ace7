// The widget snapshot builder: a pure function of the workspace's records, the preferences, the
// calendar layers, Google events and one instant. 126 days from the first cell of today's month
// grid, at most 24 upcoming items, and one shared list of formatted items they refer to.
import { translate } from '../messages/messageCatalogue';
import { formatDate } from '../messages/dateLabels';
import { monthGridDays } from '../occurrences/calendarDates';
import { expandOccurrences } from '../occurrences/occurrences';
import type { GoogleEventSchedule } from '../occurrences/googleEventsOnDay';
import { occurrenceKey } from '../record/occurrenceKey';
import type { Record, Schedule } from '../record/recordTypes';
import { scheduleStartText } from '../record/schedule';
import type { Preferences } from '../store/repository/preferences';
import { addDays, localDateOfInstant } from '../time';
import { dateTextOfDayNumber, dayNumberOfDateText, instantText } from '../time/civil';
import { widgetDayCaption, type DayLayersOf } from './widgetDayCaption';
import {
  compareWidgetItems,
  DayStarts,
  firstInOrder,
  formatWidgetItem,
  WIDGET_DATE_LABEL,
  widgetItemEnd,
  widgetItemFromSchedule,
  widgetItemStart,
  type UnformattedWidgetItem,
} from './widgetItems';
import type { WidgetDay, WidgetItem, WidgetLabels, WidgetMonth, WidgetSnapshot, WidgetState } from './widgetSnapshot';
import { widgetDisplayTitle } from './widgetTitle';

export const WIDGET_COVERAGE_DAYS = 126;
export const WIDGET_YEAR_DAYS = 366;
export const WIDGET_DAY_ITEMS = 4;
export const WIDGET_UPCOMING_ITEMS = 24;
export const WIDGET_A11Y_TITLES = 3;
export const WIDGET_EXPANSION_LIMIT = 1000;

export type WidgetPreferences = Pick<Preferences, 'timeZone' | 'formatLocale' | 'hourCycle' | 'weekStartsOn' | 'calendarDisplay'>;

export interface WidgetGoogleEvent {
  readonly title: string;
  readonly schedule: GoogleEventSchedule;
}

export interface WidgetGoogleCalendars {
  readonly calendars: readonly { readonly events: readonly WidgetGoogleEvent[] }[];
}

export interface WidgetBuildInput {
  readonly state: WidgetState;
  /** Lowercase hexadecimal SHA-256 of the workspace id. */
  readonly workspaceHash: string;
  /** Not read in state "signedOut". */
  readonly records: readonly Record[];
  readonly google: WidgetGoogleCalendars | null;
  /** A Google connection belongs to this workspace. */
  readonly googleActive: boolean;
  /** Exclusive date up to which the Google events are complete. */
  readonly googleHorizon?: string;
  readonly googleComplete?: boolean;
  readonly prefs: WidgetPreferences;
  readonly showTitles: boolean;
  /** Epoch milliseconds of the moment of building. */
  readonly now: number;
  /** The calendar layers of a date (the page's holiday store). */
  readonly layersOf: DayLayersOf;
}

interface BuildDates {
  readonly today: string;
  readonly coverageStart: string;
  readonly coverageEnd: string;
  readonly googleEnd: string;
  readonly horizonEnd: string;
  readonly itemEnd: string;
}

const earlier = (a: string, b: string): string => (a < b ? a : b);
const later = (a: string, b: string): string => (a > b ? a : b);

/** The first date of the month grid of today in the zone: where the widget's days begin. */
export function widgetCoverageStart(now: number, prefs: Pick<Preferences, 'timeZone' | 'weekStartsOn'>): string {
  const today = localDateOfInstant(Math.floor(now / 1000), prefs.timeZone);
  return monthGridDays(today, prefs)[0] as string;
}

function buildDates(input: WidgetBuildInput): BuildDates {
  const today = localDateOfInstant(Math.floor(input.now / 1000), input.prefs.timeZone);
  const coverageStart = monthGridDays(today, input.prefs)[0] as string;
  const coverageEnd = addDays(coverageStart, WIDGET_COVERAGE_DAYS);
  const yearEnd = addDays(today, WIDGET_YEAR_DAYS);
  const googleEnd = input.googleActive ? (input.googleHorizon ?? coverageEnd) : yearEnd;
  const horizonEnd = earlier(googleEnd, yearEnd);
  return { today, coverageStart, coverageEnd, googleEnd, horizonEnd, itemEnd: later(horizonEnd, coverageEnd) };
}

/** False only for a single schedule that surely lies outside the dates; series are always expanded. */
function mayMeet(record: Record, startDate: string, endDate: string, days: DayStarts): boolean {
  if (record.recurrence !== null) return true;
  const schedule = record.schedule;
  switch (schedule.kind) {
    case 'none':
      return false;
    case 'date':
      return schedule.date >= startDate && schedule.date < endDate;
    case 'allDay':
      return schedule.startDate < endDate && schedule.endDateExclusive > startDate;
    case 'timed': {
      const start = Date.parse(schedule.start);
      const end = Date.parse(schedule.end);
      if (Number.isNaN(start) || Number.isNaN(end)) return true;
      return start < days.of(endDate) && end > days.of(startDate);
    }
  }
}

/** Record occurrences, then Google events; a record that cannot be expanded is left out. */
export function collectWidgetItems(input: WidgetBuildInput, dates: BuildDates, days: DayStarts): UnformattedWidgetItem[] {
  if (input.state === 'signedOut') return [];
  const { coverageStart, itemEnd, googleEnd } = dates;
  const zone = input.prefs.timeZone;
  const items: UnformattedWidgetItem[] = [];
  for (const record of input.records) {
    if (record.status !== 'active' || record.deletedAt !== null || record.schedule.kind === 'none') continue;
    if (!mayMeet(record, coverageStart, itemEnd, days)) continue;
    let occurrences: readonly { readonly key: string; readonly schedule: Schedule }[];
    try {
      // A single schedule that may meet the dates is its own occurrence; series are expanded.
      occurrences =
        record.recurrence === null
          ? [{ key: occurrenceKey(record.id, scheduleStartText(record.schedule)), schedule: record.schedule }]
          : expandOccurrences(record, { startDate: coverageStart, endDateExclusive: itemEnd, timeZone: zone, limit: WIDGET_EXPANSION_LIMIT });
    } catch {
      continue;
    }
    const title = widgetDisplayTitle(record.title, record.kind, input.showTitles);
    for (const occurrence of occurrences) {
      const item = widgetItemFromSchedule({ key: occurrence.key, recordId: record.id, title, tone: record.kind }, occurrence.schedule, days);
      if (item !== null) items.push(item);
    }
  }
  const calendars = input.google?.calendars ?? [];
  const googleEndStart = days.of(googleEnd);
  const coverageFirst = days.of(coverageStart);
  calendars.forEach((calendar, calendarIndex) => {
    calendar.events.forEach((event, eventIndex) => {
      const fields = {
        key: `google/${calendarIndex}/${eventIndex}`,
        recordId: null,
        title: widgetDisplayTitle(event.title, 'google', input.showTitles),
        tone: 'google' as const,
      };
      const item = widgetItemFromSchedule(fields, event.schedule, days);
      if (item === null) return;
      const start = widgetItemStart(item, days);
      if (start < googleEndStart && (widgetItemEnd(item, days) > coverageFirst || start >= coverageFirst)) items.push(item);
    });
  });
  return items;
}

function widgetLabels(prefs: WidgetPreferences): WidgetLabels {
  const firstDay = prefs.weekStartsOn === 0 ? '2026-01-04' : '2026-01-05';
  return {
    today: translate('widget.today'),
    tomorrow: translate('widget.tomorrow'),
    allDay: translate('calendar.allDay'),
    empty: translate('widget.empty'),
    emptyToday: translate('widget.emptyToday'),
    signedOut: translate('widget.signedOut'),
    refresh: translate('widget.refresh'),
    create: translate('widget.create'),
    separator: translate('widget.listSeparator'),
    weekdays: Array.from({ length: 7 }, (_, index) => formatDate(addDays(firstDay, index), prefs, { weekday: 'narrow' })),
  };
}

/** The shared item list: an item is formatted and added the first time it is referred to. */
class SharedItems {
  readonly list: WidgetItem[] = [];
  private readonly positions = new Map<UnformattedWidgetItem, number>();

  constructor(private readonly prefs: WidgetPreferences) {}

  indexOf(item: UnformattedWidgetItem): number {
    let index = this.positions.get(item);
    if (index === undefined) {
      index = this.list.length;
      this.list.push(formatWidgetItem(item, this.prefs));
      this.positions.set(item, index);
    }
    return index;
  }
}

/** The items of each covered date, in list order. */
function itemsByDay(items: readonly UnformattedWidgetItem[], dates: BuildDates): UnformattedWidgetItem[][] {
  const first = dayNumberOfDateText(dates.coverageStart);
  const byDay: UnformattedWidgetItem[][] = Array.from({ length: WIDGET_COVERAGE_DAYS }, () => []);
  for (const item of items) {
    const from = Math.max(dayNumberOfDateText(item.date) - first, 0);
    const to = Math.min(dayNumberOfDateText(item.lastDate) - first, WIDGET_COVERAGE_DAYS - 1);
    for (let day = from; day <= to; day += 1) (byDay[day] as UnformattedWidgetItem[]).push(item);
  }
  return byDay;
}

function widgetDays(
  byDay: readonly UnformattedWidgetItem[][],
  dates: BuildDates,
  input: WidgetBuildInput,
  shared: SharedItems,
): WidgetDay[] {
  const { prefs, showTitles } = input;
  const separator = translate('widget.listSeparator');
  const first = dayNumberOfDateText(dates.coverageStart);
  return byDay.map((all, offset) => {
    const date = dateTextOfDayNumber(first + offset);
    // Only the first items are shown or spoken; the count covers them all.
    const items = firstInOrder(all, WIDGET_DAY_ITEMS, compareWidgetItems);
    const label = formatDate(date, prefs, WIDGET_DATE_LABEL);
    const { caption, captionTone, detail } = widgetDayCaption(date, prefs, input.layersOf);
    const count = all.length;
    const countLabel = count === 0 ? '' : translate('calendar.monthItems', { count });
    const titles = showTitles ? items.slice(0, WIDGET_A11Y_TITLES).map((item) => item.title) : [];
    const a11y = [label, caption, countLabel, ...titles].filter((text) => text !== '').join(separator);
    return {
      date,
      label,
      weekday: formatDate(date, prefs, { weekday: 'short' }),
      month: formatDate(date, prefs, { month: 'short' }),
      caption,
      captionTone,
      detail,
      count,
      countLabel,
      a11y,
      items: items.slice(0, WIDGET_DAY_ITEMS).map((item) => shared.indexOf(item)),
    };
  });
}

interface UpcomingCandidates {
  /** The first upcoming items, in display order. */
  readonly first: UnformattedWidgetItem[];
  /** How many items are still to come before the horizon. */
  readonly count: number;
}

/** Items still to come before the horizon, by start, ties in widget order. */
function upcomingCandidates(items: readonly UnformattedWidgetItem[], dates: BuildDates, now: number, days: DayStarts): UpcomingCandidates {
  const starts = new Map<UnformattedWidgetItem, number>();
  const candidates = items.filter((item) => item.date < dates.horizonEnd && widgetItemEnd(item, days) > now);
  for (const item of candidates) starts.set(item, widgetItemStart(item, days));
  const compare = (a: UnformattedWidgetItem, b: UnformattedWidgetItem) =>
    (starts.get(a) as number) - (starts.get(b) as number) || compareWidgetItems(a, b);
  return { first: firstInOrder(candidates, WIDGET_UPCOMING_ITEMS, compare), count: candidates.length };
}

function widgetMonths(dates: BuildDates, prefs: WidgetPreferences): WidgetMonth[] {
  const months: WidgetMonth[] = [];
  for (let offset = 0; offset < WIDGET_COVERAGE_DAYS; offset += 1) {
    const date = addDays(dates.coverageStart, offset);
    const month = date.slice(0, 7);
    if (months.at(-1)?.month !== month) months.push({ month, label: formatDate(date, prefs, { year: 'numeric', month: 'long' }) });
  }
  return months;
}

/** Now as RFC 3339 text in UTC with only the fraction digits it needs. */
function generatedAt(now: number): string {
  const seconds = Math.floor(now / 1000);
  return instantText(seconds, (now - seconds * 1000) * 1_000_000);
}

export function buildWidgetSnapshot(input: WidgetBuildInput): WidgetSnapshot {
  const { prefs } = input;
  const dates = buildDates(input);
  const days = new DayStarts(prefs.timeZone);
  const items = collectWidgetItems(input, dates, days);
  const shared = new SharedItems(prefs);
  const widgetDayList = widgetDays(itemsByDay(items, dates), dates, input, shared);
  const candidates = upcomingCandidates(items, dates, input.now, days);
  const upcoming = candidates.first.map((item) => shared.indexOf(item));
  const googleIncomplete = input.googleComplete !== undefined ? input.googleComplete === false : input.google === null;
  const complete = !(input.state === 'ready' && input.googleActive && googleIncomplete);
  return {
    schemaVersion: 1,
    state: input.state,
    workspaceHash: input.workspaceHash,
    generatedAt: generatedAt(input.now),
    timeZone: prefs.timeZone,
    weekStartsOn: prefs.weekStartsOn === 0 ? 0 : 1,
    showTitles: input.showTitles,
    complete,
    coverageStart: dates.coverageStart,
    coverageEnd: dates.coverageEnd,
    horizonEnd: dates.horizonEnd,
    upcomingComplete: complete && candidates.count <= WIDGET_UPCOMING_ITEMS,
    labels: widgetLabels(prefs),
    months: widgetMonths(dates, prefs),
    items: shared.list,
    days: widgetDayList,
    upcoming,
  };
}

/** The snapshot's JSON text without its generation instant: equal keys mean equal content. */
export function widgetSnapshotKey(snapshot: WidgetSnapshot): string {
  return JSON.stringify({ ...snapshot, generatedAt: '' });
}
