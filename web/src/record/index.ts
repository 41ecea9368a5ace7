export { DomainError } from './domainError';
export { validateDate } from './date';
export { validateInstant } from './instant';
export { validateTimeZone } from './timeZone';
export { localDateTimeCandidates, resolveLocalDateTime } from './localDateTime';
export type { Disambiguation } from './localDateTime';
