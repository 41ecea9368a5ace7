// Proleptic Gregorian calendar arithmetic on day numbers (days since 1970-01-01)
// and the fixed-width texts of dates and canonical instants. Pure integer math:
// no zone, no library, exact for every year the core accepts.

export const SECONDS_PER_DAY = 86_400;

export interface CivilDate {
  readonly year: number;
  readonly month: number;
  readonly day: number;
}

export function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

export function daysInMonth(year: number, month: number): number {
  if (month === 2) return isLeapYear(year) ? 29 : 28;
  return month === 4 || month === 6 || month === 9 || month === 11 ? 30 : 31;
}

/** Day number of a civil date; month and day need not be in range (they roll over). */
export function dayNumber(year: number, month: number, day: number): number {
  const y = month <= 2 ? year - 1 : year;
  const era = Math.floor(y / 400);
  const yearOfEra = y - era * 400;
  const shiftedMonth = month > 2 ? month - 3 : month + 9;
  const dayOfYear = Math.floor((153 * shiftedMonth + 2) / 5) + day - 1;
  const dayOfEra = yearOfEra * 365 + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100) + dayOfYear;
  return era * 146_097 + dayOfEra - 719_468;
}

export function civilFromDayNumber(days: number): CivilDate {
  const shifted = days + 719_468;
  const era = Math.floor(shifted / 146_097);
  const dayOfEra = shifted - era * 146_097;
  const yearOfEra = Math.floor(
    (dayOfEra - Math.floor(dayOfEra / 1460) + Math.floor(dayOfEra / 36_524) - Math.floor(dayOfEra / 146_096)) / 365,
  );
  const dayOfYear = dayOfEra - (365 * yearOfEra + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100));
  const shiftedMonth = Math.floor((5 * dayOfYear + 2) / 153);
  const day = dayOfYear - Math.floor((153 * shiftedMonth + 2) / 5) + 1;
  const month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  return { year: yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day };
}

/** ISO day of week of a day number: 1 = Monday to 7 = Sunday. */
export function isoDayOfWeek(days: number): number {
  return ((((days + 3) % 7) + 7) % 7) + 1;
}

/** First and last day numbers of the years 0001 to 9999, the range every stored time keeps to. */
export const FIRST_DAY_NUMBER = dayNumber(1, 1, 1);
export const LAST_DAY_NUMBER = dayNumber(9999, 12, 31);

export function isStorableDayNumber(days: number): boolean {
  return days >= FIRST_DAY_NUMBER && days <= LAST_DAY_NUMBER;
}

function pad(value: number, width: number): string {
  return String(value).padStart(width, '0');
}

export function dateText(date: CivilDate): string {
  return `${pad(date.year, 4)}-${pad(date.month, 2)}-${pad(date.day, 2)}`;
}

/** Reads the parts of a date text that already passed the date rule. */
export function parseDateText(text: string): CivilDate {
  return { year: Number(text.slice(0, 4)), month: Number(text.slice(5, 7)), day: Number(text.slice(8, 10)) };
}

export function dayNumberOfDateText(text: string): number {
  const { year, month, day } = parseDateText(text);
  return dayNumber(year, month, day);
}

export function dateTextOfDayNumber(days: number): string {
  return dateText(civilFromDayNumber(days));
}

/** Shortest fraction text (without the dot) giving the nanoseconds exactly; empty for zero. */
function fractionText(nanoseconds: number): string {
  return nanoseconds === 0 ? '' : pad(nanoseconds, 9).replace(/0+$/, '');
}

/**
 * Canonical UTC text of an instant given as whole epoch seconds plus 0 to 999,999,999
 * nanoseconds: date "T" hh:mm:ss, the shortest exact fraction, "Z".
 */
export function instantText(epochSeconds: number, nanoseconds = 0): string {
  const days = Math.floor(epochSeconds / SECONDS_PER_DAY);
  const secondOfDay = epochSeconds - days * SECONDS_PER_DAY;
  const hours = Math.floor(secondOfDay / 3600);
  const minutes = Math.floor((secondOfDay % 3600) / 60);
  const seconds = secondOfDay % 60;
  const fraction = fractionText(nanoseconds);
  return `${dateTextOfDayNumber(days)}T${pad(hours, 2)}:${pad(minutes, 2)}:${pad(seconds, 2)}${fraction === '' ? '' : `.${fraction}`}Z`;
}

/** Whole epoch seconds of a canonical whole-second instant text (schedule instants). */
export function epochSecondsOfInstantText(text: string): number {
  const days = dayNumberOfDateText(text);
  return days * SECONDS_PER_DAY + Number(text.slice(11, 13)) * 3600 + Number(text.slice(14, 16)) * 60 + Number(text.slice(17, 19));
}

export function isStorableEpochSeconds(epochSeconds: number): boolean {
  return isStorableDayNumber(Math.floor(epochSeconds / SECONDS_PER_DAY));
}
