import { DomainError, validateDate } from '../../record';
import {
  dateTextOfDayNumber,
  dayNumberOfDateText,
  epochSecondsOfInstantText,
  isoDayOfWeek,
  isStorableDayNumber,
} from '../../record/civil';
import { localDateOfInstant } from '../../record/zonedTime';

// The record core's calendar and zone arithmetic, in the shapes the capture needs.

/** The calendar date of a canonical instant in an already validated zone. */
export function dateInZone(instant: string, timeZone: string): string {
  // The fraction cannot move the reading to another day, so whole seconds suffice.
  return localDateOfInstant(epochSecondsOfInstantText(instant), timeZone);
}

/** The date a number of days after (or before) another, or null beyond the years 0001 to 9999. */
export function shiftDays(date: string, days: number): string | null {
  const shifted = dayNumberOfDateText(date) + days;
  return isStorableDayNumber(shifted) ? dateTextOfDayNumber(shifted) : null;
}

/** ISO weekday of a date: 1 = Monday to 7 = Sunday. */
export function weekdayOf(date: string): number {
  return isoDayOfWeek(dayNumberOfDateText(date));
}

/** The date text of year, month and day when they form a real date, else null. */
export function realDate(year: number, month: number, day: number): string | null {
  const text = `${String(year).padStart(4, '0')}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
  try {
    return validateDate(text);
  } catch (error) {
    if (error instanceof DomainError) return null;
    throw error;
  }
}
