export { DomainError } from './domainError';
export { isDateText, validateDate } from './date';
export { addDays, isoWeekday } from './dateArithmetic';
export { validateInstant } from './instant';
export { validateTimeZone } from './timeZone';
export { localDateOfInstant, localDateOfInstantText, startOfLocalDay } from './zonedTime';
export { localDateTimeCandidates, resolveLocalDateTime } from './localDateTime';
export type { Disambiguation } from './localDateTime';

export { assertObjectKeys } from './objectKeys';
export { validateUuid } from './uuid';
export { validateSchedule } from './schedule';
export { validateRecurrence } from './recurrence';
export { createRecord, isGoogleProjected, RECORD_LIMITS, toRecordV2, validateRecord } from './record';
export type { NewRecordFields } from './record';
export type {
  AllDaySchedule,
  DateSchedule,
  GoogleProjection,
  NoSchedule,
  Record,
  RecordKind,
  RecordPriority,
  RecordStatus,
  RecordV1,
  RecordV2,
  Recurrence,
  RecurrenceFrequency,
  ReminderChannel,
  Schedule,
  ScheduleKind,
  TimedSchedule,
} from './recordTypes';

export { emptyExperience, validateExperience } from './experience';
export { rebaseOccurrenceKey } from './occurrenceKey';
export type * from './experienceTypes';

export { expandOccurrences } from './occurrences';
export { DEFAULT_OCCURRENCE_LIMIT, MAX_OCCURRENCE_LIMIT } from './occurrenceRange';
export type { Occurrence, OccurrenceQuery } from './occurrenceRange';
export { EXPANSION_ITERATION_BUDGET } from './seriesWalk';

export { compareInstants, instantOrderKey } from './instantOrder';
export { normalizeCalendarDisplay } from './calendarDisplay';
export type { CalendarDisplay } from './calendarDisplay';
export { foldSearchText } from './searchText';
export { searchRecords } from './search';
export type { SearchQuery } from './search';
export { scheduleAnchor, scheduleStartDate } from './scheduleAnchor';
export { occurrenceAsRecord, splitSeries } from './seriesEdits';
export type { SeriesScope } from './seriesEdits';
