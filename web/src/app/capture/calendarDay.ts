// The time core's calendar arithmetic, in the shapes the capture needs: nothing
// beyond the years 0001 to 9999 is a date.
import { addDays, isDateText } from '../../time';
import { DomainError } from '../../errors/domainError';

/** The date a number of days after (or before) another, or null beyond the years 0001 to 9999. */
export function shiftDays(date: string, days: number): string | null {
  try {
    return addDays(date, days);
  } catch (error) {
    if (error instanceof DomainError) return null;
    throw error;
  }
}

/** The date text of year, month and day when they form a real date, else null. */
export function realDate(year: number, month: number, day: number): string | null {
  const text = `${String(year).padStart(4, '0')}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
  return isDateText(text) ? text : null;
}
