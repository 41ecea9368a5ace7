// The original start of an occurrence: its key text and its date or instant.
import type { OriginalStart, SeriesSchedule } from './recurrenceTypes';

/** "date:" and the date, or "instant:" and the canonical instant. */
export function occurrenceStartKey(start: OriginalStart): string {
  return start.kind === 'date' ? `date:${start.date}` : `instant:${start.instant}`;
}

/** The series' own start as an `OriginalStart`. */
export function seriesStart(schedule: SeriesSchedule): OriginalStart {
  return schedule.kind === 'allDay'
    ? { kind: 'date', date: schedule.startDate }
    : { kind: 'instant', instant: schedule.start, timeZone: schedule.timeZone };
}

/** The date or instant an `OriginalStart` names. */
export function originalStartAnchor(start: OriginalStart): string {
  return start.kind === 'date' ? start.date : start.instant;
}
