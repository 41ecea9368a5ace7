// Calendar dates in the fixed YYYY-MM-DD form.
import { daysInMonth } from './civil';
import { DomainError } from '../errors/domainError';

const DATE_PATTERN = /^(\d{4})-(\d{2})-(\d{2})$/;

/** True when the text is a real calendar date of the years 0001 to 9999 in the fixed form. */
export function isDateText(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  const match = DATE_PATTERN.exec(value);
  if (match === null) return false;
  const year = Number(match[1]);
  const month = Number(match[2]);
  const day = Number(match[3]);
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

/** A calendar date: exactly YYYY-MM-DD, year 0001 to 9999, a real Gregorian day. */
export function validateDate(value: unknown, field = 'date'): string {
  if (!isDateText(value)) throw new DomainError('INVALID_DATE', field);
  return value;
}
