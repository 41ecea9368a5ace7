// Day arithmetic and weekdays of calendar dates.
import { dateTextOfDayNumber, dayNumberOfDateText, isoDayOfWeek, isStorableDayNumber } from './civil';
import { validateDate } from './date';
import { DomainError } from '../errors/domainError';

/**
 * The calendar date a whole number of days after `date` (before it when negative).
 * INVALID_DATE "date" when `date` is no calendar date or the result leaves the years
 * 0001 to 9999.
 */
export function addDays(date: string, days: number): string {
  const shifted = dayNumberOfDateText(validateDate(date)) + days;
  if (!Number.isInteger(shifted) || !isStorableDayNumber(shifted)) throw new DomainError('INVALID_DATE', 'date');
  return dateTextOfDayNumber(shifted);
}

/** ISO day of the week of a calendar date: 1 = Monday to 7 = Sunday. */
export function isoWeekday(date: string): number {
  return isoDayOfWeek(dayNumberOfDateText(validateDate(date)));
}
