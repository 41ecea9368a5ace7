// The RFC 5545 lines of a simple recurrence, for export and for version 3 records.
import { Temporal } from 'temporal-polyfill';
import { epochSecondsOfInstantText, instantText } from '../../time/civil';
import { addDays } from '../../time/dateArithmetic';
import { localDateTimeCandidates } from '../../time/localDateTime';
import { validateRecord } from '../record';
import type { Recurrence, TimedSchedule } from '../recordTypes';
import { startOfLocalDay } from '../../time/zonedTime';
import type { RecurrenceLines } from './recurrenceTypes';
import { compactDate, compactInstant } from './recurrenceValue';

/** The earlier instant of a fold when a timed start is its later reading; null otherwise. */
export function earlierFoldReading(schedule: TimedSchedule): string | null {
  const wall = Temporal.Instant.from(schedule.start).toZonedDateTimeISO(schedule.timeZone).toPlainDateTime();
  const readings = localDateTimeCandidates(wall.toString({ smallestUnit: 'second' }), schedule.timeZone);
  return readings.length === 2 && readings[1] === schedule.start ? readings[0] : null;
}

/** The timing members of a timed record's lines: duration, rule start and end, zone. */
export function timedLineMembers(schedule: TimedSchedule): Omit<RecurrenceLines, 'lines'> {
  const seconds = epochSecondsOfInstantText(schedule.end) - epochSecondsOfInstantText(schedule.start);
  return { duration: `PT${seconds}S`, ruleStart: schedule.start, ruleEnd: schedule.end, timeZone: schedule.timeZone };
}

/** Moves the rule start of a series that begins on the later reading of a fold to the earlier one. */
export function foldAdjustment(schedule: TimedSchedule): { ruleStart: string; ruleEnd: string; exdate: string; rdate: string } | null {
  const earlier = earlierFoldReading(schedule);
  if (earlier === null) return null;
  const duration = epochSecondsOfInstantText(schedule.end) - epochSecondsOfInstantText(schedule.start);
  return {
    ruleStart: earlier,
    ruleEnd: instantText(epochSecondsOfInstantText(earlier) + duration),
    exdate: `EXDATE:${compactInstant(earlier)}`,
    rdate: `RDATE:${compactInstant(schedule.start)}`,
  };
}

function ruleLine(recurrence: Recurrence, schedule: TimedSchedule | null): string {
  let line = `RRULE:FREQ=${recurrence.frequency.toUpperCase()};INTERVAL=${recurrence.interval}`;
  if (recurrence.count !== null) line += `;COUNT=${recurrence.count}`;
  if (recurrence.until !== null) {
    const until = schedule === null
      ? compactDate(recurrence.until)
      : compactInstant(instantText(startOfLocalDay(addDays(recurrence.until, 1), schedule.timeZone) - 1));
    line += `;UNTIL=${until}`;
  }
  return line;
}

/** The RFC 5545 lines of a version 1 or 2 record's simple recurrence, with the timing they are meant against. */
export function recurrenceLines(record: unknown): RecurrenceLines {
  const checked = validateRecord(record);
  const { schedule, recurrence } = checked;
  const timed = schedule.kind === 'timed' ? schedule : null;
  const result: RecurrenceLines = timed === null
    ? { lines: [], duration: null, ruleStart: null, ruleEnd: null, timeZone: null }
    : { lines: [], ...timedLineMembers(timed) };
  if (recurrence === null) return result;
  result.lines.push(ruleLine(recurrence, timed));
  const fold = timed === null ? null : foldAdjustment(timed);
  if (fold !== null) {
    result.ruleStart = fold.ruleStart;
    result.ruleEnd = fold.ruleEnd;
    result.lines.push(fold.exdate, fold.rdate);
  }
  return result;
}
