// Shapes of version 3 records: recurrence sets, exceptions and their occurrences.
import type { OriginalStart } from './rules/recurrenceTypes';
import type { AllDaySchedule, RecordV2, Schedule, TimedSchedule } from './recordTypes';

/** What a modified occurrence changes: one to four members. */
export interface RecurrencePatch {
  schedule?: AllDaySchedule | TimedSchedule;
  title?: string;
  body?: string;
  location?: string;
}

/** One occurrence of a series, cancelled or changed. */
export type RecurrenceException =
  | { originalStart: OriginalStart; status: 'cancelled' }
  | { originalStart: OriginalStart; status: 'modified'; patch: RecurrencePatch };

/** A series' recurrence as RFC 5545 lines, kept exactly as given, and its exceptions. */
export interface RecurrenceSet {
  kind: 'rfc5545';
  rules: string[];
  exceptions: RecurrenceException[];
}

/** A record that holds a recurring series losslessly. */
export interface RecordV3 extends Omit<RecordV2, 'schemaVersion' | 'recurrence'> {
  schemaVersion: 3;
  recurrence: RecurrenceSet | null;
}

/** One occurrence of a version 3 record, with the texts that apply to it. */
export interface OccurrenceV3 {
  recordId: string;
  /** The record id, "/", and the date or instant of its original start. */
  key: string;
  originalStart: OriginalStart;
  schedule: Schedule;
  title: string;
  body: string;
  location: string;
  /** True when a modified exception applies. */
  exception: boolean;
}
