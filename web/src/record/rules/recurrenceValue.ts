// The date and date-time values of RDATE, EXDATE and UNTIL.
import { validateDate } from '../../time/date';
import { DomainError } from '../../errors/domainError';
import { validateInstant } from '../../time/instant';
import { localDateTimeCandidates } from '../../time/localDateTime';
import { validateTimeZone } from '../../time/timeZone';
import type { OriginalStart, RecurrenceParameters, SeriesSchedule } from './recurrenceTypes';

const DATE_VALUE = /^(\d{4})(\d{2})(\d{2})$/;
const DATE_TIME_VALUE = /^(\d{4})(\d{2})(\d{2})T(\d{2})(\d{2})(\d{2})(Z?)$/;

function refuse(field: string): never {
  throw new DomainError('INVALID_RECURRENCE', field);
}

/**
 * One date or date-time of an RDATE, EXDATE or UNTIL, read for its series: a DATE for an
 * all-day series; for a timed series a UTC date-time, or a local one with a TZID that is
 * resolved there (the earlier instant of a fold; a time in a gap is refused).
 */
export function parseRecurrenceValue(value: string, parameters: RecurrenceParameters, schedule: SeriesSchedule): OriginalStart {
  if (schedule.kind === 'allDay') {
    const match = parameters.VALUE === 'DATE' && parameters.TZID === undefined ? DATE_VALUE.exec(value) : null;
    if (match === null) refuse('recurrence.date');
    return { kind: 'date', date: validateDate(`${match[1]}-${match[2]}-${match[3]}`, 'date') };
  }
  if (parameters.VALUE !== undefined && parameters.VALUE !== 'DATE-TIME') refuse('recurrence.value');
  const match = DATE_TIME_VALUE.exec(value);
  if (match === null) refuse('recurrence.dateTime');
  const local = `${match[1]}-${match[2]}-${match[3]}T${match[4]}:${match[5]}:${match[6]}`;
  if (match[7] === 'Z') {
    if (parameters.TZID !== undefined) refuse('recurrence');
    return { kind: 'instant', instant: validateInstant(`${local}Z`, 'instant'), timeZone: schedule.timeZone };
  }
  if (parameters.TZID === undefined) refuse('recurrence.floating');
  const zone = validateTimeZone(parameters.TZID, 'timeZone');
  validateInstant(`${local}Z`, 'instant');
  const candidates = localDateTimeCandidates(local, zone);
  if (candidates.length === 0) refuse('recurrence.nonexistent');
  return { kind: 'instant', instant: candidates[0], timeZone: schedule.timeZone };
}

/** A date without its hyphens: 2026-05-10 becomes 20260510. */
export function compactDate(date: string): string {
  return date.replaceAll('-', '');
}

/** A canonical instant cut at whole seconds, without hyphens and colons: 20261025T003000Z. */
export function compactInstant(instant: string): string {
  return `${instant.slice(0, 19).replace(/[-:]/g, '')}Z`;
}
