// Occurrences of records sorted into ordered lists: over a range of days, and per day for
// the calendars, where a day that cannot be computed costs only that day.

import { expandOccurrences } from './occurrences';
import type { Occurrence } from './occurrenceRange';
import { addDays, startOfLocalDay } from '../time';
import { epochSecondsOfInstantText } from '../time/civil';
import { type Record } from '../record';
import { compareStartKeys, compareText, startKey, type ItemStart, type StartKey } from './agendaOrder';
import type { FormatPreferences } from '../time/formatPreferences';
import { recordSpan } from './recordSpan';

export interface AgendaItem<R extends Record = Record> {
  readonly record: R;
  readonly occurrence: Occurrence;
}

export interface DayBucket<R extends Record = Record> {
  readonly items: AgendaItem<R>[];
  /** True when the day could not be computed; it then has no items. */
  readonly error: boolean;
}

type ZonePreferences = Pick<FormatPreferences, 'timeZone'>;

function occurrenceStart(occurrence: Occurrence): ItemStart {
  const schedule = occurrence.schedule;
  switch (schedule.kind) {
    case 'date':
      return { date: schedule.date };
    case 'allDay':
      return { date: schedule.startDate };
    case 'timed':
      return { instant: schedule.start };
    case 'none':
      return { date: '' };
  }
}

interface KeyedAgendaItem<R extends Record> {
  readonly item: AgendaItem<R>;
  readonly key: StartKey;
}

/** By start (local date in the zone first), then by record title. */
function compareAgendaItems<R extends Record>(a: KeyedAgendaItem<R>, b: KeyedAgendaItem<R>): number {
  return compareStartKeys(a.key, b.key) || compareText(a.item.record.title, b.item.record.title);
}

function sortAgendaItems<R extends Record>(items: readonly AgendaItem<R>[], timeZone: string): AgendaItem<R>[] {
  const keyed = items.map((item) => ({ item, key: startKey(occurrenceStart(item.occurrence), timeZone) }));
  keyed.sort(compareAgendaItems);
  return keyed.map(({ item }) => item);
}

function expandOnDays<R extends Record>(record: R, startDate: string, endDateExclusive: string, timeZone: string): AgendaItem<R>[] {
  return expandOccurrences(record, { startDate, endDateExclusive, timeZone }).map((occurrence) => ({ record, occurrence }));
}

/**
 * Every occurrence of the records on the days from `startDate` up to `endDateExclusive`,
 * ordered. Expansion failures propagate.
 */
export function occurrencesInRange<R extends Record>(
  records: readonly R[],
  startDate: string,
  endDateExclusive: string,
  preferences: ZonePreferences,
): AgendaItem<R>[] {
  const items = records.flatMap((record) => expandOnDays(record, startDate, endDateExclusive, preferences.timeZone));
  return sortAgendaItems(items, preferences.timeZone);
}

function dayByDay<R extends Record>(records: readonly R[], days: readonly string[], preferences: ZonePreferences): Map<string, DayBucket<R>> {
  const buckets = new Map<string, DayBucket<R>>();
  for (const day of days) {
    try {
      buckets.set(day, { items: occurrencesInRange(records, day, addDays(day, 1), preferences), error: false });
    } catch {
      buckets.set(day, { items: [], error: true });
    }
  }
  return buckets;
}

interface DayRun {
  readonly nextDates: string[];
  /** Epoch milliseconds of the start of every day and of the day after the last. */
  readonly starts: number[];
}

/** The days' next dates and start instants, or null when the days are not consecutive or have no instants. */
function consecutiveRun(days: readonly string[], timeZone: string): DayRun | null {
  try {
    const nextDates = days.map((day) => addDays(day, 1));
    if (days.some((day, index) => index > 0 && nextDates[index - 1] !== day)) return null;
    const starts = [...days, nextDates[nextDates.length - 1]].map((day) => startOfLocalDay(day, timeZone) * 1000);
    return starts.every(Number.isFinite) ? { nextDates, starts } : null;
  } catch {
    return null;
  }
}

/** The first index in [0, length) for which `reached` holds, `reached` being monotone. */
function firstIndex(length: number, reached: (index: number) => boolean): number {
  let low = 0;
  let high = length;
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (reached(middle)) high = middle;
    else low = middle + 1;
  }
  return low;
}

/** The indices [from, to) of the days that the record's span may reach; null when it reaches none. */
function daysReached(record: Record, days: readonly string[], run: DayRun): [number, number] | null {
  const span = recordSpan(record);
  if (span === null) return null;
  switch (span.kind) {
    case 'series':
      return [0, days.length];
    case 'dates':
      return [
        firstIndex(days.length, (index) => run.nextDates[index] > span.from),
        firstIndex(days.length, (index) => days[index] >= span.to),
      ];
    case 'instants':
      return [
        firstIndex(days.length, (index) => run.starts[index + 1] > span.start),
        firstIndex(days.length, (index) => run.starts[index] >= span.end),
      ];
  }
}

/** The indices [from, to) of the days an occurrence meets, by the rules the expansion uses. */
function daysMet(occurrence: Occurrence, days: readonly string[], run: DayRun): [number, number] {
  const schedule = occurrence.schedule;
  switch (schedule.kind) {
    case 'timed': {
      const start = epochSecondsOfInstantText(schedule.start);
      const end = epochSecondsOfInstantText(schedule.end);
      return [
        firstIndex(days.length, (index) => run.starts[index + 1] / 1000 > start),
        firstIndex(days.length, (index) => run.starts[index] / 1000 >= end),
      ];
    }
    case 'allDay':
      return [
        firstIndex(days.length, (index) => run.nextDates[index] > schedule.startDate),
        firstIndex(days.length, (index) => days[index] >= schedule.endDateExclusive),
      ];
    case 'date':
      return [
        firstIndex(days.length, (index) => run.nextDates[index] > schedule.date),
        firstIndex(days.length, (index) => days[index] > schedule.date),
      ];
    case 'none':
      return [0, 0];
  }
}

/**
 * A series expanded once over all the days and split by day; false when that expansion fails
 * (a limit over the whole range), so the caller expands it day by day instead.
 */
function spreadSeries<R extends Record>(record: R, days: readonly string[], run: DayRun, timeZone: string, items: AgendaItem<R>[][]): boolean {
  let found: AgendaItem<R>[];
  try {
    found = expandOnDays(record, days[0], run.nextDates[days.length - 1], timeZone);
  } catch {
    return false;
  }
  for (const item of found) {
    const [from, to] = daysMet(item.occurrence, days, run);
    for (let index = from; index < to; index += 1) items[index].push(item);
  }
  return true;
}

/**
 * The day bucket of every day. Consecutive days expand a series once over all of them and each
 * other record only on the days its span reaches; other lists of days are answered one day at a
 * time. Never throws.
 */
export function occurrencesByDay<R extends Record>(
  records: readonly R[],
  days: readonly string[],
  preferences: ZonePreferences,
): Map<string, DayBucket<R>> {
  if (days.length === 0) return new Map();
  const timeZone = preferences.timeZone;
  const run = consecutiveRun(days, timeZone);
  if (run === null) return dayByDay(records, days, preferences);

  const items: AgendaItem<R>[][] = days.map(() => []);
  const failed: boolean[] = days.map(() => false);
  for (const record of records) {
    const reached = daysReached(record, days, run);
    if (reached === null) continue;
    if (reached[0] === 0 && reached[1] === days.length && spreadSeries(record, days, run, timeZone, items)) continue;
    for (let index = reached[0]; index < reached[1]; index += 1) {
      if (failed[index]) continue;
      try {
        items[index].push(...expandOnDays(record, days[index], run.nextDates[index], timeZone));
      } catch {
        failed[index] = true;
        items[index] = [];
      }
    }
  }
  return new Map(
    days.map((day, index): [string, DayBucket<R>] => [
      day,
      failed[index] ? { items: [], error: true } : { items: sortAgendaItems(items[index], timeZone), error: false },
    ]),
  );
}
