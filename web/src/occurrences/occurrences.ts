// Expansion of version 1 and 2 records into their occurrences within a range of days.
import {
  dateTextOfDayNumber,
  dayNumberOfDateText,
  epochSecondsOfInstantText,
  instantText,
  isStorableDayNumber,
  isStorableEpochSeconds,
  SECONDS_PER_DAY,
} from '../time/civil';
import { occurrenceKey } from '../record/occurrenceKey';
import {
  dayRangeMeets,
  instantRangeMeets,
  type InstantRange,
  type Occurrence,
  OccurrenceList,
  type OccurrenceQuery,
  type OccurrenceRange,
  rangeInstants,
  readOccurrenceQuery,
  readRangeZone,
} from './occurrenceRange';
import { validateRecord } from '../record/record';
import type { AllDaySchedule, Record, Recurrence, TimedSchedule } from '../record/recordTypes';
import { allDayLength } from '../record/schedule';
import { walkSeries } from './seriesWalk';
import { zoneOffsetTable } from '../time/zoneOffsets';

function expandAllDaySeries(
  recordId: string,
  schedule: AllDaySchedule,
  recurrence: Recurrence,
  range: OccurrenceRange,
  list: OccurrenceList,
): void {
  const length = allDayLength(schedule);
  walkSeries(dayNumberOfDateText(schedule.startDate), recurrence, range, length, (day, _index, ordinal) => {
    // An occurrence must end within the calendar, as the series' own schedule does.
    if (!isStorableDayNumber(day + length)) return 'end';
    if (dayRangeMeets(range, day, day + length)) {
      const startDate = dateTextOfDayNumber(day);
      const occurrenceSchedule: AllDaySchedule = { kind: 'allDay', startDate, endDateExclusive: dateTextOfDayNumber(day + length) };
      list.add({ recordId, key: occurrenceKey(recordId, startDate), schedule: occurrenceSchedule, ordinal });
    }
    return 'counted';
  });
}

function timedOccurrence(recordId: string, zone: string, start: number, end: number, ordinal: number | null): Occurrence {
  const startText = instantText(start);
  return {
    recordId,
    key: occurrenceKey(recordId, startText),
    schedule: { kind: 'timed', start: startText, end: instantText(end), timeZone: zone },
    ordinal,
  };
}

function expandTimedSeries(
  recordId: string,
  schedule: TimedSchedule,
  recurrence: Recurrence,
  range: OccurrenceRange,
  instants: InstantRange,
  list: OccurrenceList,
): void {
  const zone = schedule.timeZone;
  const offsets = zoneOffsetTable(zone);
  const ownStart = epochSecondsOfInstantText(schedule.start);
  const duration = epochSecondsOfInstantText(schedule.end) - ownStart;
  const localStart = ownStart + offsets.offsetAt(ownStart);
  const firstDay = Math.floor(localStart / SECONDS_PER_DAY);
  const wallClock = localStart - firstDay * SECONDS_PER_DAY;
  const lookbackDays = Math.ceil(duration / SECONDS_PER_DAY) + 2;

  walkSeries(firstDay, recurrence, range, lookbackDays, (day, index, ordinal) => {
    // The first occurrence is the schedule itself, even when it is the later reading of a fold.
    const start = index === 0 ? ownStart : offsets.candidates(day * SECONDS_PER_DAY + wallClock)[0];
    if (start === undefined) return 'skipped';
    const end = start + duration;
    if (!isStorableEpochSeconds(end)) return 'end';
    if (instantRangeMeets(instants, start, end)) list.add(timedOccurrence(recordId, zone, start, end, ordinal));
    return 'counted';
  });
}

/** Checked records by frozen record object: the workspace's records are frozen and read again and again. */
const checkedRecords = new WeakMap<object, Record>();

/** The record's normal form; a frozen record object is checked only once. */
function checkedRecord(value: unknown): Record {
  const frozen = typeof value === 'object' && value !== null && Object.isFrozen(value);
  if (frozen) {
    const known = checkedRecords.get(value);
    if (known !== undefined) return known;
  }
  const checked = validateRecord(value);
  if (frozen) checkedRecords.set(value, checked);
  return checked;
}

/**
 * The occurrences of a version 1 or 2 record that meet a range of days, in series
 * order. Series are walked with fixed limits: at most `limit` results and 10,000
 * iterations; an open series skips ahead to the range.
 */
export function expandOccurrences(record: unknown, query: OccurrenceQuery): Occurrence[] {
  const checked = checkedRecord(record);
  const range = readOccurrenceQuery(query);
  const { schedule, recurrence } = checked;
  if (schedule.kind === 'none' || checked.deletedAt !== null || (checked.status === 'archived' && !range.includeArchived)) {
    return [];
  }
  const zone = readRangeZone(query, schedule.kind === 'timed' ? schedule.timeZone : 'UTC');
  const list = new OccurrenceList(range.limit);
  const id = checked.id;

  if (schedule.kind === 'timed') {
    const instants = rangeInstants(range, zone);
    if (recurrence !== null) {
      expandTimedSeries(id, schedule, recurrence, range, instants, list);
    } else if (instantRangeMeets(instants, epochSecondsOfInstantText(schedule.start), epochSecondsOfInstantText(schedule.end))) {
      list.add({ recordId: id, key: occurrenceKey(id, schedule.start), schedule, ordinal: 1 });
    }
  } else if (schedule.kind === 'allDay') {
    if (recurrence !== null) {
      expandAllDaySeries(id, schedule, recurrence, range, list);
    } else if (dayRangeMeets(range, dayNumberOfDateText(schedule.startDate), dayNumberOfDateText(schedule.endDateExclusive))) {
      list.add({ recordId: id, key: occurrenceKey(id, schedule.startDate), schedule, ordinal: 1 });
    }
  } else {
    const day = dayNumberOfDateText(schedule.date);
    if (dayRangeMeets(range, day, day + 1)) list.add({ recordId: id, key: occurrenceKey(id, schedule.date), schedule, ordinal: 1 });
  }
  return list.occurrences;
}
