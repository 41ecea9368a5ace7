// Where a schedule starts: its first local date and the anchor of its occurrence keys.
import { DomainError } from '../errors/domainError';
import type { Schedule } from './recordTypes';
import { seriesFirstDate } from './recurrence';
import { validateSchedule } from './schedule';

/** The local date a schedule starts on; the timed start is read in the schedule's own zone. */
export function scheduleStartDate(schedule: Schedule): string {
  const checked = validateSchedule(schedule);
  if (checked.kind === 'none') throw new DomainError('INVALID_RECURRENCE');
  if (checked.kind === 'date') return checked.date;
  return seriesFirstDate(checked) as string;
}

/** The anchor of an occurrence key: the start instant of a timed schedule, else its start date. */
export function scheduleAnchor(schedule: Schedule): string {
  const checked = validateSchedule(schedule);
  return checked.kind === 'timed' ? checked.start : scheduleStartDate(checked);
}
