// The export lines of a version 3 record's recurrence.
import { occurrenceStartKey } from './rules/originalStart';
import { foldAdjustment, timedLineMembers } from './rules/recurrenceLines';
import type { RecurrenceLines } from './rules/recurrenceTypes';
import { checkRecordV3 } from './recordV3';

/**
 * The export lines of a version 3 record: its lines as stored and, for a timed record,
 * the timing they are meant against. A recurring series that starts on the later
 * reading of a fold is written from the earlier one, which an EXDATE removes and an
 * RDATE replaces by the real start (unless lines already name them).
 */
export function recurrenceLinesV3(value: unknown): RecurrenceLines {
  const { record, parsed } = checkRecordV3(value);
  const lines = record.recurrence === null ? [] : [...record.recurrence.rules];
  const { schedule } = record;
  if (schedule.kind !== 'timed') return { lines, duration: null, ruleStart: null, ruleEnd: null, timeZone: null };
  const result: RecurrenceLines = { lines, ...timedLineMembers(schedule) };
  const fold = parsed === null ? null : foldAdjustment(schedule);
  if (parsed === null || fold === null) return result;
  result.ruleStart = fold.ruleStart;
  result.ruleEnd = fold.ruleEnd;
  const key = (instant: string) => occurrenceStartKey({ kind: 'instant', instant, timeZone: schedule.timeZone });
  if (!parsed.exdates.some((start) => occurrenceStartKey(start) === key(fold.ruleStart))) lines.push(fold.exdate);
  if (!parsed.rdates.some((start) => occurrenceStartKey(start) === key(schedule.start))) lines.push(fold.rdate);
  return result;
}
