// Instants: RFC 3339 text read into canonical UTC.
import { dayNumber, instantText, isStorableEpochSeconds, SECONDS_PER_DAY } from './civil';
import { validateDate } from './date';
import { DomainError } from '../errors/domainError';

const INSTANT_PATTERN =
  /^(\d{4}-\d{2}-\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?(?:Z|([+-])(\d{2}):(\d{2}))$/;

/**
 * An RFC 3339 instant with "Z" or a numeric offset, returned as canonical UTC text.
 * No leap seconds, no hour 24; the date part is checked as a date under the same field.
 * With `wholeSeconds`, a value with a nonzero fraction is refused.
 */
export function validateInstant(value: unknown, field = 'instant', wholeSeconds = false): string {
  if (typeof value !== 'string') throw new DomainError('INVALID_INSTANT', field);
  const match = INSTANT_PATTERN.exec(value);
  if (match === null || match[4] === '60') throw new DomainError('INVALID_INSTANT', field);
  const date = validateDate(match[1], field);
  const hours = Number(match[2]);
  const minutes = Number(match[3]);
  const seconds = Number(match[4]);
  const offsetHours = match[6] === undefined ? 0 : Number(match[7]);
  const offsetMinutes = match[6] === undefined ? 0 : Number(match[8]);
  if (hours > 23 || minutes > 59 || seconds > 59 || offsetHours > 23 || offsetMinutes > 59) {
    throw new DomainError('INVALID_INSTANT', field);
  }
  const nanoseconds = match[5] === undefined ? 0 : Number(match[5].padEnd(9, '0'));
  if (wholeSeconds && nanoseconds !== 0) throw new DomainError('INVALID_INSTANT', field);
  const offsetSign = match[6] === '-' ? -1 : 1;
  const epochSeconds =
    dayNumber(Number(date.slice(0, 4)), Number(date.slice(5, 7)), Number(date.slice(8, 10))) * SECONDS_PER_DAY +
    hours * 3600 +
    minutes * 60 +
    seconds -
    offsetSign * (offsetHours * 3600 + offsetMinutes * 60);
  // An offset can carry the normal form out of 0001-9999, where it could never be read back.
  if (!isStorableEpochSeconds(epochSeconds)) throw new DomainError('INVALID_INSTANT', field);
  return instantText(epochSeconds, nanoseconds);
}
