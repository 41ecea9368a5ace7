// The range of days an expansion is asked for, and the occurrences it answers.
import { isIntegerInRange } from '../record/checks';
import { dayNumberOfDateText } from '../time/civil';
import { validateDate } from '../time/date';
import { DomainError } from '../errors/domainError';
import type { Schedule } from '../record/recordTypes';
import { validateTimeZone } from '../time/timeZone';
import { startOfLocalDay } from '../time/zonedTime';

export const DEFAULT_OCCURRENCE_LIMIT = 400;
export const MAX_OCCURRENCE_LIMIT = 2000;

/** The days asked for: `startDate` up to the day before `endDateExclusive`. */
export interface OccurrenceQuery {
  startDate: string;
  endDateExclusive: string;
  /** The most occurrences the caller accepts; 1 to 2000, default 400. */
  limit?: number;
  /** Zone in which the days are counted for timed occurrences; default the schedule's zone, else "UTC". */
  timeZone?: string | null;
  includeArchived?: boolean;
}

export interface Occurrence {
  recordId: string;
  /** The record id, "/", and the anchor (date, start date or canonical start instant). */
  key: string;
  schedule: Schedule;
  /** 1-based position in the series; null when the expansion skipped ahead. */
  ordinal: number | null;
}

export interface OccurrenceRange {
  readonly startDate: string;
  readonly endDateExclusive: string;
  readonly startDay: number;
  readonly endDay: number;
  readonly limit: number;
  readonly includeArchived: boolean;
}

/** The range dates and limit of a query; its zone is read separately, once a record needs one. */
export function readOccurrenceQuery(query: OccurrenceQuery): OccurrenceRange {
  if (typeof query !== 'object' || query === null) throw new DomainError('INVALID_INPUT', 'range');
  const startDate = validateDate(query.startDate);
  const endDateExclusive = validateDate(query.endDateExclusive);
  const limit = query.limit ?? DEFAULT_OCCURRENCE_LIMIT;
  if (startDate >= endDateExclusive || !isIntegerInRange(limit, 1, MAX_OCCURRENCE_LIMIT)) {
    throw new DomainError('INVALID_INPUT', 'range');
  }
  return {
    startDate,
    endDateExclusive,
    startDay: dayNumberOfDateText(startDate),
    endDay: dayNumberOfDateText(endDateExclusive),
    limit,
    includeArchived: query.includeArchived === true,
  };
}

/** The range's first and last instants (epoch seconds): the first instants of its two dates in the zone. */
export interface InstantRange {
  readonly start: number;
  readonly end: number;
}

/** The zone the range's days are counted in: the query's, else the given default. */
export function readRangeZone(query: OccurrenceQuery, defaultZone: string): string {
  return validateTimeZone(query.timeZone ?? defaultZone, 'timeZone');
}

export function rangeInstants(range: OccurrenceRange, zone: string): InstantRange {
  return { start: startOfLocalDay(range.startDate, zone), end: startOfLocalDay(range.endDateExclusive, zone) };
}

/** Meeting the range: overlapping it; an occurrence that only touches an end does not meet it. */
export function dayRangeMeets(range: OccurrenceRange, firstDay: number, endDayExclusive: number): boolean {
  return firstDay < range.endDay && endDayExclusive > range.startDay;
}

export function instantRangeMeets(range: InstantRange, start: number, end: number): boolean {
  return start < range.end && end > range.start;
}

/** Collects the occurrences that meet the range, failing once more than the limit would be returned. */
export class OccurrenceList {
  readonly occurrences: Occurrence[] = [];

  constructor(private readonly limit: number) {}

  add(occurrence: Occurrence): void {
    if (this.occurrences.length >= this.limit) throw new DomainError('EXPANSION_LIMIT', 'range.limit');
    this.occurrences.push(occurrence);
  }
}
