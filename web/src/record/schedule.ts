// Schedules of a record (none, date, all-day, timed) and their check.
import { dayNumberOfDateText } from '../time/civil';
import { validateDate } from '../time/date';
import { DomainError } from '../errors/domainError';
import { validateInstant } from '../time/instant';
import { assertObjectKeys, isJsonObject } from './objectKeys';
import type { Schedule } from './recordTypes';
import { validateTimeZone } from '../time/timeZone';

const SCHEDULE_MEMBERS = {
  none: ['kind'],
  date: ['kind', 'date'],
  allDay: ['kind', 'startDate', 'endDateExclusive'],
  timed: ['kind', 'start', 'end', 'timeZone'],
} as const;

type Kind = keyof typeof SCHEDULE_MEMBERS;

function isScheduleKind(value: unknown): value is Kind {
  return typeof value === 'string' && Object.prototype.hasOwnProperty.call(SCHEDULE_MEMBERS, value);
}

/** The schedule rules alone; answers the normal form (instants canonical, members in model order). */
export function validateSchedule(value: unknown): Schedule {
  if (!isJsonObject(value)) throw new DomainError('INVALID_INPUT', 'schedule');
  const kind = value.kind;
  if (!isScheduleKind(kind)) throw new DomainError('INVALID_INPUT', 'schedule.kind');
  assertObjectKeys(value, SCHEDULE_MEMBERS[kind], 'schedule');
  switch (kind) {
    case 'none':
      return { kind };
    case 'date':
      return { kind, date: validateDate(value.date, 'schedule.date') };
    case 'allDay': {
      const startDate = validateDate(value.startDate, 'schedule.startDate');
      const endDateExclusive = validateDate(value.endDateExclusive, 'schedule.endDateExclusive');
      if (startDate >= endDateExclusive) throw new DomainError('INVALID_TIME_RANGE', 'schedule.endDateExclusive');
      return { kind, startDate, endDateExclusive };
    }
    case 'timed': {
      const start = validateInstant(value.start, 'schedule.start', true);
      const end = validateInstant(value.end, 'schedule.end', true);
      if (start >= end) throw new DomainError('INVALID_TIME_RANGE', 'schedule.end');
      const timeZone = validateTimeZone(value.timeZone, 'schedule.timeZone');
      return { kind, start, end, timeZone };
    }
  }
}

/** Whole days an all-day schedule covers. */
export function allDayLength(schedule: { startDate: string; endDateExclusive: string }): number {
  return dayNumberOfDateText(schedule.endDateExclusive) - dayNumberOfDateText(schedule.startDate);
}

/** The text a schedule starts at, unchecked: the timed start instant, the all-day start date or the date; empty for none. */
export function scheduleStartText(schedule: Schedule): string {
  switch (schedule.kind) {
    case 'timed':
      return schedule.start;
    case 'allDay':
      return schedule.startDate;
    case 'date':
      return schedule.date;
    case 'none':
      return '';
  }
}
