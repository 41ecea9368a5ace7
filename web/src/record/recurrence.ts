// The simple recurrence of version 1 and 2 records and its check.
import { isIntegerInRange, isOneOf } from './checks';
import { validateDate } from '../time/date';
import { DomainError } from '../errors/domainError';
import { assertObjectKeys } from './objectKeys';
import type { Recurrence, RecurrenceFrequency, Schedule } from './recordTypes';
import { localDateOfInstantText } from '../time/zonedTime';

export const MAX_RECURRENCE_INTERVAL = 30;
export const MAX_RECURRENCE_COUNT = 365;

const RECURRENCE_MEMBERS = ['frequency', 'interval', 'count', 'until'] as const;
const FREQUENCIES: readonly RecurrenceFrequency[] = ['daily', 'weekly', 'monthly'];

/** The local date of a series' first occurrence: the all-day start, or the timed start's date in its zone. */
export function seriesFirstDate(schedule: Schedule): string | null {
  if (schedule.kind === 'allDay') return schedule.startDate;
  if (schedule.kind === 'timed') return localDateOfInstantText(schedule.start, schedule.timeZone);
  return null;
}

/** The simple recurrence rules against an already validated schedule; null stays null. */
export function validateRecurrence(value: unknown, schedule: Schedule): Recurrence | null {
  if (value === null) return null;
  if (schedule.kind !== 'allDay' && schedule.kind !== 'timed') throw new DomainError('INVALID_RECURRENCE', 'recurrence');
  const object = assertObjectKeys(value, RECURRENCE_MEMBERS, 'recurrence');
  const { frequency, interval, count, until } = object;
  if (!isOneOf(frequency, FREQUENCIES)) throw new DomainError('INVALID_INPUT', 'recurrence.frequency');
  if (!isIntegerInRange(interval, 1, MAX_RECURRENCE_INTERVAL)) {
    throw new DomainError('INVALID_RECURRENCE', 'recurrence.interval');
  }
  if (count !== null && !isIntegerInRange(count, 1, MAX_RECURRENCE_COUNT)) {
    throw new DomainError('INVALID_RECURRENCE', 'recurrence.count');
  }
  const untilDate = until === null ? null : validateDate(until, 'recurrence.until');
  if (count !== null && untilDate !== null) throw new DomainError('INVALID_RECURRENCE', 'recurrence');
  if (untilDate !== null) {
    const firstDate = seriesFirstDate(schedule);
    if (firstDate !== null && untilDate < firstDate) throw new DomainError('INVALID_RECURRENCE', 'recurrence.until');
  }
  return { frequency, interval, count: count as number | null, until: untilDate };
}
