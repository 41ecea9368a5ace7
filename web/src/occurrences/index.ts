// Occurrences: series expansion, series edits, and the day lists, agenda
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

export { expandOccurrencesV3, scheduleAt } from './occurrencesV3';
