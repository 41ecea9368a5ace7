// Time: calendar dates, instants, zones and local date-times.
export { isDateText, validateDate } from './date';
export { addDays, isoWeekday } from './dateArithmetic';
export { validateInstant } from './instant';
export { compareInstants, instantOrderKey } from './instantOrder';
export { epochMillisecondsOfInstant } from './instantMilliseconds';
export { validateTimeZone } from './timeZone';
export { localDateOfInstant, localDateOfInstantText, startOfLocalDay } from './zonedTime';
export { localDateTimeCandidates, resolveLocalDateTime } from './localDateTime';
export type { Disambiguation } from './localDateTime';
export type { FormatPreferences } from './formatPreferences';
