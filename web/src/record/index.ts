// The record: model, validation, recurrence rules, experience data and search.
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
export { copyIds } from './copyIds';
export type { CopyIds } from './copyIds';
export type * from './experienceTypes';
export { googleReminderObstacles } from './reminderRules';
export type { GoogleReminderObstacle } from './reminderRules';

export { normalizeCalendarDisplay } from './calendarDisplay';
export type { CalendarDisplay } from './calendarDisplay';
export { foldSearchText } from './searchText';
export { searchRecords } from './search';
export type { SearchQuery } from './search';
export { scheduleAnchor, scheduleStartDate } from './scheduleAnchor';

export { createRecordV3, upgradeToV3, validateAnyRecord, validateRecordV3 } from './recordV3';
export type { NewRecordV3Fields } from './recordV3';
export { RECORD_V3_TEXT_LIMITS, validateException, validateOriginalStart } from './recurrenceException';
export { recurrenceLinesV3 } from './recurrenceLinesV3';
export { occurrenceKey } from './occurrenceKey';
export type { OccurrenceV3, RecordV3, RecurrenceException, RecurrencePatch, RecurrenceSet } from './recordV3Types';

export { recurrenceLimits } from './rules/recurrenceLimits';
export type { OriginalStart, ParsedRule, ParsedRules, RecurrenceLines, RecurrenceParameters, SeriesSchedule } from './rules/recurrenceTypes';
export { createIterationBudget } from './rules/iterationBudget';
export type { IterationBudget } from './rules/iterationBudget';
export { parseRecurrenceRules, seriesFirstLocalDate } from './rules/parseRecurrenceRules';
export { compactDate, compactInstant, parseRecurrenceValue } from './rules/recurrenceValue';
export { matchesRuleFilters } from './rules/ruleFilters';
export { iterateRule } from './rules/iterateRule';
export { occurrenceStartKey, seriesStart } from './rules/originalStart';
export { recurrenceLines } from './rules/recurrenceLines';
