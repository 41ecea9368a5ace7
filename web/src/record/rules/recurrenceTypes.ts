// Shapes of recurrence sets as read: series schedules, original starts, parsed rules.
import type { AllDaySchedule, TimedSchedule } from '../recordTypes';

/** The schedule of a series that can recur. */
export type SeriesSchedule = AllDaySchedule | TimedSchedule;

/** Which occurrence of a series is meant: a date of an all-day series, an instant of a timed one. */
export type OriginalStart =
  | { kind: 'date'; date: string }
  | { kind: 'instant'; instant: string; timeZone: string };

/** The parameters a recurrence line may carry. */
export interface RecurrenceParameters {
  readonly TZID?: string;
  readonly VALUE?: string;
}

/** One RRULE, read and checked against its series. */
export interface ParsedRule {
  readonly line: string;
  /** The rule's parts by name, in the order written. */
  readonly parts: ReadonlyMap<string, string>;
  /** The parts other than COUNT and UNTIL, joined with ";" in their order. */
  readonly iterationText: string;
  readonly count: number | null;
  /** A date for an all-day series, a canonical instant for a timed one. */
  readonly until: string | null;
  /** The series' first local date. */
  readonly firstDate: string;
}

export interface ParsedRules {
  readonly rrules: ParsedRule[];
  readonly rdates: OriginalStart[];
  readonly exdates: OriginalStart[];
}

/** A series' recurrence as export lines with the timing they are meant against. */
export interface RecurrenceLines {
  lines: string[];
  /** "PT" + seconds + "S" for a timed record, else null. */
  duration: string | null;
  ruleStart: string | null;
  ruleEnd: string | null;
  timeZone: string | null;
}
