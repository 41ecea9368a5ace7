// The Google events a calendar display shows from the mirror: their shape, their order, whether
// one overlaps a range of days, and their split by day.
import type { GoogleEventSchedule } from '../occurrences/googleEventsOnDay';
import { addDays, startOfLocalDay } from '../time';
import { dateTextOfDayNumber } from '../time/civil';
import { epochMillisecondsOfInstant } from '../time/instantMilliseconds';

export interface GoogleIndexEvent {
  /** The Google event or instance id. */
  readonly id: string;
  readonly title: string;
  readonly body: string;
  readonly location: string;
  readonly schedule: GoogleEventSchedule;
  readonly calendarId: string;
  /** Empty when the mirror's metadata has no name. */
  readonly calendarName: string;
}

/** A range of days: its two dates and the first instants of both in the zone (epoch milliseconds). */
export interface DayRangeBounds {
  readonly startDate: string;
  readonly endDate: string;
  readonly start: number;
  readonly end: number;
}

export function dayRangeBounds(startDate: string, endDate: string, zone: string): DayRangeBounds {
  return { startDate, endDate, start: startOfLocalDay(startDate, zone) * 1000, end: startOfLocalDay(endDate, zone) * 1000 };
}

type TimedSchedule = Extract<GoogleEventSchedule, { kind: 'timed' }>;

// Parsed once per schedule object: renders and publishes ask for the same events again and again.
const timedInstants = new WeakMap<TimedSchedule, readonly [number, number]>();

function instantsOf(schedule: TimedSchedule): readonly [number, number] {
  let instants = timedInstants.get(schedule);
  if (instants === undefined) {
    instants = [epochMillisecondsOfInstant(schedule.start), epochMillisecondsOfInstant(schedule.end)];
    timedInstants.set(schedule, instants);
  }
  return instants;
}

/** All-day: dates overlap. Timed: starts before the end and ends after the start, or has no length and starts inside. */
export function scheduleOverlaps(schedule: GoogleEventSchedule, range: DayRangeBounds): boolean {
  if (schedule.kind === 'allDay') return schedule.startDate < range.endDate && schedule.endDateExclusive > range.startDate;
  const [start, end] = instantsOf(schedule);
  return start < range.end && (end > range.start || start >= range.start);
}

const collator = new Intl.Collator();

/** Where a schedule sorts: the start's UTC date, and the start instant (none for all-day). */
interface StartKey {
  readonly date: string;
  readonly at: number | null;
}

const MS_PER_DAY = 86_400_000;
const startKeys = new WeakMap<GoogleEventSchedule, StartKey>();

function startKeyOf(schedule: GoogleEventSchedule): StartKey {
  let key = startKeys.get(schedule);
  if (key === undefined) {
    const at = schedule.kind === 'timed' ? instantsOf(schedule)[0] : null;
    key = { date: at === null ? (schedule as { startDate: string }).startDate : dateTextOfDayNumber(Math.floor(at / MS_PER_DAY)), at };
    startKeys.set(schedule, key);
  }
  return key;
}

/** The UTC date of the start, then all-day before timed, then the start instant. */
function compareStarts(a: GoogleEventSchedule, b: GoogleEventSchedule): number {
  const keyA = startKeyOf(a);
  const keyB = startKeyOf(b);
  if (keyA.date !== keyB.date) return keyA.date < keyB.date ? -1 : 1;
  if (keyA.at === null || keyB.at === null) return keyA.at === keyB.at ? 0 : keyA.at === null ? -1 : 1;
  return keyA.at - keyB.at;
}

/** By start (instants by their time value; an all-day event before the timed ones of its date), then calendar id, then event id. */
export function compareGoogleEvents(a: GoogleIndexEvent, b: GoogleIndexEvent): number {
  return compareStarts(a.schedule, b.schedule) || collator.compare(a.calendarId, b.calendarId) || collator.compare(a.id, b.id);
}

/** Per date, the events that overlap it, in their given order; each date runs to the next date of the list. */
export function eventsByDay(events: readonly GoogleIndexEvent[], dates: readonly string[], zone: string): Map<string, GoogleIndexEvent[]> {
  const byDay = new Map<string, GoogleIndexEvent[]>();
  dates.forEach((date, index) => {
    const next = dates[index + 1] ?? addDays(date, 1);
    const range = dayRangeBounds(date, next, zone);
    byDay.set(date, events.filter((event) => scheduleOverlaps(event.schedule, range)));
  });
  return byDay;
}
