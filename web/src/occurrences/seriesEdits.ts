// Edits of one occurrence, or of one occurrence and the following ones, of a simple series:
// the record the editor opens for the occurrence, and the one to three records that replace
// the series when the edit is saved.
import { civilFromDayNumber, dateTextOfDayNumber, dayNumber, dayNumberOfDateText, daysInMonth, LAST_DAY_NUMBER } from '../time/civil';
import { addDays } from '../time/dateArithmetic';
import { DomainError } from '../errors/domainError';
import { instantOrderKey } from '../time/instantOrder';
import { occurrenceKey } from '../record/occurrenceKey';
import { MAX_OCCURRENCE_LIMIT, type Occurrence } from './occurrenceRange';
import { expandOccurrences } from './occurrences';
import { validateRecord } from '../record/record';
import type { Record, Recurrence, Schedule } from '../record/recordTypes';
import { scheduleAnchor, scheduleStartDate } from '../record/scheduleAnchor';

/** "one": this occurrence only; "following": this and the later ones; "all": the whole series. */
export type SeriesScope = 'one' | 'following' | 'all';

function readScope(scope: unknown): SeriesScope {
  if (scope !== 'one' && scope !== 'following' && scope !== 'all') throw new DomainError('INVALID_INPUT', 'scope');
  return scope;
}

/** The zone a series' days are counted in: its own for a timed series, else UTC. */
function seriesZone(record: Record): string {
  return record.schedule.kind === 'timed' ? record.schedule.timeZone : 'UTC';
}

function expandBetween(record: Record, startDay: number, endDay: number): Occurrence[] {
  const lastEnd = Math.min(endDay, LAST_DAY_NUMBER);
  if (startDay >= lastEnd) return [];
  return expandOccurrences(record, {
    startDate: dateTextOfDayNumber(startDay),
    endDateExclusive: dateTextOfDayNumber(lastEnd),
    timeZone: seriesZone(record),
    limit: MAX_OCCURRENCE_LIMIT,
    includeArchived: true,
  });
}

/** The series' occurrence that has the schedule's anchor, found on the schedule's start date. */
function findOccurrence(series: Record, occurrenceSchedule: Schedule): Occurrence | null {
  const startDay = dayNumberOfDateText(scheduleStartDate(occurrenceSchedule));
  const key = occurrenceKey(series.id, scheduleAnchor(occurrenceSchedule));
  return expandBetween(series, startDay, startDay + 1).find((occurrence) => occurrence.key === key) ?? null;
}

function anchorOrderKey(schedule: Schedule): string {
  return schedule.kind === 'timed' ? instantOrderKey(schedule.start) : scheduleStartDate(schedule);
}

/** The day after the last day on which the series' next occurrence is looked for. */
function searchEndDay(startDate: string, recurrence: Recurrence): number {
  const { frequency, interval } = recurrence;
  const day = dayNumberOfDateText(startDate);
  if (frequency === 'daily') return day + interval * 3 + 3;
  if (frequency === 'weekly') return day + 21 * interval + 3;
  const start = civilFromDayNumber(day);
  const monthIndex = start.year * 12 + (start.month - 1) + interval * 12 + 1;
  const year = Math.floor(monthIndex / 12);
  const month = (monthIndex % 12) + 1;
  if (year > 9999) return LAST_DAY_NUMBER + 1;
  return dayNumber(year, month, Math.min(start.day, daysInMonth(year, month)));
}

/**
 * The record the editor opens for one occurrence: for "one" the occurrence alone, for
 * "following" the series from this occurrence on (a count reduced to what is left).
 * Scope "all", or a record without recurrence, gives the record unchanged.
 * VERSION_CONFLICT when the schedule is no longer an occurrence of the record.
 */
export function occurrenceAsRecord(record: Record, occurrenceSchedule: Schedule, scope: SeriesScope): Record {
  if (readScope(scope) === 'all' || record.recurrence === null) return record;
  const series = validateRecord(record);
  const recurrence = series.recurrence as Recurrence;
  const occurrence = findOccurrence(series, occurrenceSchedule);
  if (occurrence === null) throw new DomainError('VERSION_CONFLICT');
  const following =
    recurrence.count === null ? recurrence : { ...recurrence, count: recurrence.count - (occurrence.ordinal as number) + 1 };
  return validateRecord({ ...series, schedule: occurrence.schedule, recurrence: scope === 'one' ? null : following });
}

/**
 * The records that replace a series edited at one occurrence, in this order: the series cut
 * before the occurrence (unless it is the first), the edited record, and for "one" the rest
 * of the series from its next occurrence. Exactly one of them keeps the series' id; the
 * others get fresh ids from `newId` and the edited record's `updatedAt` as both times.
 * Scope "all", or a series without recurrence, gives the edited record under the series' id.
 */
export function splitSeries(
  seriesRecord: Record,
  occurrenceSchedule: Schedule,
  editedRecord: Record,
  scope: SeriesScope,
  newId: () => string = () => crypto.randomUUID(),
): Record[] {
  readScope(scope);
  const series = validateRecord(seriesRecord);
  const edited = validateRecord(editedRecord);
  if (scope === 'all' || series.recurrence === null) return [validateRecord({ ...edited, id: series.id })];
  const recurrence = series.recurrence;

  const occurrence = findOccurrence(series, occurrenceSchedule);
  if (occurrence === null) throw new DomainError('VERSION_CONFLICT', 'occurrence');
  const isFirst = scheduleAnchor(occurrence.schedule) === scheduleAnchor(series.schedule);
  const ordinal = occurrence.ordinal as number;
  const occurrenceDate = scheduleStartDate(occurrence.schedule);
  const fresh = () => ({ id: newId(), createdAt: edited.updatedAt, updatedAt: edited.updatedAt });
  const result: Record[] = [];

  if (!isFirst) {
    const cut =
      recurrence.count !== null ? { ...recurrence, count: ordinal - 1 } : { ...recurrence, until: addDays(occurrenceDate, -1) };
    result.push(validateRecord({ ...series, updatedAt: edited.updatedAt, recurrence: cut }));
  }

  const editedShape = scope === 'one' ? { ...edited, recurrence: null } : edited;
  result.push(validateRecord(isFirst ? { ...editedShape, id: series.id } : { ...editedShape, ...fresh() }));

  if (scope === 'one') {
    const remaining = recurrence.count === null ? null : recurrence.count - ordinal;
    if (remaining === null || remaining > 0) {
      const afterKey = anchorOrderKey(occurrence.schedule);
      const startDay = dayNumberOfDateText(occurrenceDate) + 1;
      const next = expandBetween(series, startDay, searchEndDay(occurrenceDate, recurrence)).find(
        (candidate) => anchorOrderKey(candidate.schedule) > afterKey,
      );
      if (next !== undefined) {
        const restRecurrence = { ...recurrence, count: remaining };
        result.push(validateRecord({ ...series, ...fresh(), schedule: next.schedule, recurrence: restRecurrence }));
      } else if (remaining !== null) {
        throw new DomainError('EXPANSION_LIMIT', 'recurrence');
      }
    }
  }
  return result;
}
