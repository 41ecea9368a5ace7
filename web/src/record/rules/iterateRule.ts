// The starts one RRULE gives, walked period by period within an iteration budget.
import {
  civilFromDayNumber,
  dateTextOfDayNumber,
  daysInMonth,
  dayNumber,
  dayNumberOfDateText,
  epochSecondsOfInstantText,
  instantText,
  isoDayOfWeek,
  isStorableEpochSeconds,
  LAST_DAY_NUMBER,
  SECONDS_PER_DAY,
  type CivilDate,
} from '../../time/civil';
import { validateDate } from '../../time/date';
import { DomainError } from '../../errors/domainError';
import { zoneOffsetTable, type ZoneOffsetTable } from '../../time/zoneOffsets';
import { type IterationBudget, spendIterations } from './iterationBudget';
import type { OriginalStart, ParsedRule, SeriesSchedule } from './recurrenceTypes';
import { firstDateOf, passesRuleFilters } from './ruleFilters';
import { readRuleShape, type RuleShape } from './ruleParts';

/** Zones whose local time is UTC itself. */
const UTC_ZONES: ReadonlySet<string> = new Set(['UTC', 'Etc/UTC', 'Etc/GMT', 'GMT']);
const LAST_YEAR = 9999;

const shapes = new WeakMap<ParsedRule, RuleShape>();

function shapeOf(rule: ParsedRule): RuleShape {
  let shape = shapes.get(rule);
  if (shape === undefined) {
    shape = readRuleShape(rule.parts);
    shapes.set(rule, shape);
  }
  return shape;
}

/** Where a series begins on the wall clock, and how its local times become instants. */
interface SeriesClock {
  readonly firstDay: number;
  /** Seconds after local midnight (timed series). */
  readonly timeOfDay: number;
  /** The series' own start in epoch seconds; null for an all-day series. */
  readonly ownStart: number | null;
  readonly offsets: ZoneOffsetTable | null;
}

function seriesClock(schedule: SeriesSchedule): SeriesClock {
  if (schedule.kind === 'allDay') {
    return { firstDay: dayNumberOfDateText(schedule.startDate), timeOfDay: 0, ownStart: null, offsets: null };
  }
  const ownStart = epochSecondsOfInstantText(schedule.start);
  const utc = UTC_ZONES.has(schedule.timeZone);
  const offsets = utc ? null : zoneOffsetTable(schedule.timeZone);
  const local = ownStart + (offsets === null ? 0 : offsets.offsetAt(ownStart));
  const firstDay = Math.floor(local / SECONDS_PER_DAY);
  return { firstDay, timeOfDay: local - firstDay * SECONDS_PER_DAY, ownStart, offsets };
}

function wholePeriods(shape: RuleShape, first: CivilDate, firstDay: number, last: CivilDate, lastDay: number): number {
  switch (shape.frequency) {
    case 'DAILY':
      return lastDay - firstDay;
    case 'WEEKLY':
      return Math.floor((lastDay - firstDay) / 7);
    case 'MONTHLY':
      return (last.year - first.year) * 12 + last.month - first.month - (last.day < first.day ? 1 : 0);
    case 'YEARLY':
      return last.year - first.year - (last.month * 100 + last.day < first.month * 100 + first.day ? 1 : 0);
  }
}

/** The candidate days of one month of a monthly or yearly period, ascending. */
function monthDays(shape: RuleShape, year: number, month: number, first: CivilDate, into: number[]): void {
  if (shape.byMonth !== null && !shape.byMonth.includes(month)) return;
  const length = daysInMonth(year, month);
  const start = dayNumber(year, month, 1);
  if (shape.byDay !== null) {
    for (let day = 0; day < length; day += 1) into.push(start + day);
  } else if (shape.byMonthDay !== null) {
    const days = new Set<number>();
    for (const value of shape.byMonthDay) {
      const day = value > 0 ? value : length + value + 1;
      if (day >= 1 && day <= length) days.add(day);
    }
    for (const day of [...days].sort((a, b) => a - b)) into.push(start + day - 1);
  } else if (first.day <= length) {
    into.push(start + first.day - 1);
  }
}

/** The first day of period n and its candidate days; null when the period lies past the calendar. */
function periodDays(shape: RuleShape, n: number, first: CivilDate, firstDay: number, weekStartDay: number, into: number[]): number | null {
  into.length = 0;
  const step = n * shape.interval;
  switch (shape.frequency) {
    case 'DAILY': {
      const day = firstDay + step;
      if (day > LAST_DAY_NUMBER) return null;
      into.push(day);
      return day;
    }
    case 'WEEKLY': {
      const start = weekStartDay + step * 7;
      if (start > LAST_DAY_NUMBER) return null;
      if (shape.byDay !== null) {
        for (let day = start; day < start + 7 && day <= LAST_DAY_NUMBER; day += 1) into.push(day);
      } else {
        const day = start + ((isoDayOfWeek(firstDay) - shape.weekStart + 7) % 7);
        if (day <= LAST_DAY_NUMBER) into.push(day);
      }
      return start;
    }
    case 'MONTHLY': {
      const monthIndex = first.year * 12 + first.month - 1 + step;
      const year = Math.floor(monthIndex / 12);
      if (year > LAST_YEAR) return null;
      monthDays(shape, year, (monthIndex % 12) + 1, first, into);
      return dayNumber(year, (monthIndex % 12) + 1, 1);
    }
    case 'YEARLY': {
      const year = first.year + step;
      if (year > LAST_YEAR) return null;
      const months = shape.byMonth !== null
        ? [...new Set(shape.byMonth)].sort((a, b) => a - b)
        : shape.byDay === null && shape.byMonthDay === null ? [first.month] : [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12];
      for (const month of months) monthDays(shape, year, month, first, into);
      return dayNumber(year, 1, 1);
    }
  }
}

/** The positions BYSETPOS picks from a period's `length` candidates, ascending. */
function setPositions(bySetPos: readonly number[], length: number): number[] {
  const picked = new Set<number>();
  for (const position of bySetPos) {
    const index = position > 0 ? position - 1 : length + position;
    if (index >= 0 && index < length) picked.add(index);
  }
  return [...picked].sort((a, b) => a - b);
}

/**
 * The starts one RRULE gives from its series' start up to the local date `lastDate`, in
 * order, paid from `budget`: one unit per period and per candidate date. A rule whose
 * periods up to `lastDate` could not be paid for is refused before any work
 * (EXPANSION_LIMIT "recurrence.scanSpan"); running out is "recurrence.iterations".
 * Local times in a daylight-saving gap are dropped before BYSETPOS and COUNT see them;
 * in a fold the earlier instant is taken, except for the series' own start.
 */
export function iterateRule(rule: ParsedRule, schedule: SeriesSchedule, lastDate: string, budget: IterationBudget): OriginalStart[] {
  const shape = shapeOf(rule);
  const clock = seriesClock(schedule);
  const { firstDay, timeOfDay, ownStart, offsets } = clock;
  const lastDay = dayNumberOfDateText(validateDate(lastDate));
  const first = civilFromDayNumber(firstDay);
  const firstFilters = firstDateOf(first);
  const count = shape.count;
  const zone = schedule.kind === 'timed' ? schedule.timeZone : '';

  const periods = Math.floor(wholePeriods(shape, first, firstDay, civilFromDayNumber(lastDay), lastDay) / shape.interval);
  if (periods > budget.remaining && (count === null || count > budget.remaining)) {
    throw new DomainError('EXPANSION_LIMIT', 'recurrence.scanSpan');
  }

  const untilDay = ownStart === null && rule.until !== null ? dayNumberOfDateText(rule.until) : null;
  const untilInstant = ownStart !== null && rule.until !== null ? epochSecondsOfInstantText(rule.until) : null;
  const weekStartDay = firstDay - ((isoDayOfWeek(firstDay) - shape.weekStart + 7) % 7);
  const starts: OriginalStart[] = [];
  const candidates: number[] = [];
  const keptDays: number[] = [];
  const keptInstants: number[] = [];

  for (let n = 0; ; n += 1) {
    const periodStart = periodDays(shape, n, first, firstDay, weekStartDay, candidates);
    if (periodStart === null || periodStart > lastDay) return starts;
    spendIterations(budget);
    keptDays.length = 0;
    keptInstants.length = 0;
    let calendarEnds = false;
    for (const day of candidates) {
      spendIterations(budget);
      const civil = civilFromDayNumber(day);
      if (!passesRuleFilters(shape, civil, day, isoDayOfWeek(day), firstFilters)) continue;
      let instant = 0;
      if (ownStart !== null) {
        const local = day * SECONDS_PER_DAY + timeOfDay;
        if (day === firstDay) instant = ownStart;
        else if (offsets === null) instant = local;
        else {
          const readings = offsets.candidates(local);
          if (readings.length === 0) continue;
          instant = readings[0];
        }
        if (!isStorableEpochSeconds(instant)) {
          calendarEnds = true;
          break;
        }
      }
      keptDays.push(day);
      keptInstants.push(instant);
    }
    const picked = shape.bySetPos === null ? null : setPositions(shape.bySetPos, keptDays.length);
    const total = picked === null ? keptDays.length : picked.length;
    for (let index = 0; index < total; index += 1) {
      const at = picked === null ? index : picked[index];
      const day = keptDays[at];
      if (day < firstDay) continue;
      if (day > lastDay) return starts;
      if (ownStart === null) {
        if (untilDay !== null && day > untilDay) return starts;
        starts.push({ kind: 'date', date: dateTextOfDayNumber(day) });
      } else {
        const instant = keptInstants[at];
        if (untilInstant !== null && instant > untilInstant) return starts;
        starts.push({ kind: 'instant', instant: instantText(instant), timeZone: zone });
      }
      if (count !== null && starts.length === count) return starts;
    }
    if (calendarEnds) return starts;
  }
}
