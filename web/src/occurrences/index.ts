// Occurrences: series expansion, recurrence rules, series edits, and the day lists, agenda
// order and grids the calendars show.
export { expandOccurrences } from './occurrences';
export { DEFAULT_OCCURRENCE_LIMIT, MAX_OCCURRENCE_LIMIT } from './occurrenceRange';
export type { Occurrence, OccurrenceQuery } from './occurrenceRange';
export { EXPANSION_ITERATION_BUDGET } from './seriesWalk';
export { occurrenceAsRecord, splitSeries } from './seriesEdits';
export type { SeriesScope } from './seriesEdits';

export { monthGridDays, todayDate, weekDays } from './calendarDates';
export {
  googleEventsOnDay,
  type GoogleDayEvent,
  type GoogleEventLike,
  type GoogleEventSchedule,
  type GoogleInboundEvents,
} from './googleEventsOnDay';
export { recordSpan, type RecordSpan } from './recordSpan';
export { recordsOverlapping } from './recordsOverlapping';
export { occurrencesByDay, occurrencesInRange, type AgendaItem, type DayBucket } from './dayLists';

export { recurrenceLimits } from './recurrenceLimits';
export type { OriginalStart, ParsedRule, ParsedRules, RecurrenceLines, RecurrenceParameters, SeriesSchedule } from './recurrenceTypes';
export { createIterationBudget } from './iterationBudget';
export type { IterationBudget } from './iterationBudget';
export { parseRecurrenceRules, seriesFirstLocalDate } from './parseRecurrenceRules';
export { compactDate, compactInstant, parseRecurrenceValue } from './recurrenceValue';
export { matchesRuleFilters } from './ruleFilters';
export { iterateRule } from './iterateRule';
export { occurrenceStartKey, seriesStart } from './originalStart';
export { recurrenceLines } from './recurrenceLines';
export { expandOccurrencesV3, scheduleAt } from './occurrencesV3';
