// Expansion of version 3 records: rule, dates and exceptions into occurrences within a range.
import { DomainError } from '../errors/domainError';
import { occurrenceKey } from '../record/occurrenceKey';
import type { Schedule } from '../record/recordTypes';
import { checkOrphanExceptions, checkRecordV3, latestExceptionDate } from '../record/recordV3';
import type { OccurrenceV3, RecurrenceException } from '../record/recordV3Types';
import { allDayLength, scheduleStartText } from '../record/schedule';
import { dateTextOfDayNumber, dayNumberOfDateText, epochSecondsOfInstantText, instantText, LAST_DAY_NUMBER } from '../time/civil';
import { createIterationBudget } from '../record/rules/iterationBudget';
import { iterateRule } from '../record/rules/iterateRule';
import {
  dayRangeMeets,
  instantRangeMeets,
  type InstantRange,
  type OccurrenceQuery,
  type OccurrenceRange,
  rangeInstants,
  readOccurrenceQuery,
  readRangeZone,
} from './occurrenceRange';
import { occurrenceStartKey, seriesStart } from '../record/rules/originalStart';
import type { OriginalStart, SeriesSchedule } from '../record/rules/recurrenceTypes';

/** The schedule of one occurrence of a series: the series' length from its start, in the series' zone. */
export function scheduleAt(series: SeriesSchedule, start: OriginalStart): SeriesSchedule {
  if (series.kind === 'allDay' && start.kind === 'date') {
    const day = dayNumberOfDateText(start.date);
    const end = day + allDayLength(series);
    if (end > LAST_DAY_NUMBER + 1) throw new DomainError('INVALID_DATE', 'date');
    return { kind: 'allDay', startDate: start.date, endDateExclusive: dateTextOfDayNumber(end) };
  }
  if (series.kind === 'timed' && start.kind === 'instant') {
    const duration = epochSecondsOfInstantText(series.end) - epochSecondsOfInstantText(series.start);
    const end = instantText(epochSecondsOfInstantText(start.instant) + duration);
    return { kind: 'timed', start: start.instant, end, timeZone: series.timeZone };
  }
  throw new DomainError('INVALID_RECURRENCE', 'originalStart.kind');
}

function meets(schedule: Schedule, range: OccurrenceRange, instants: () => InstantRange): boolean {
  switch (schedule.kind) {
    case 'none':
      return false;
    case 'date': {
      const day = dayNumberOfDateText(schedule.date);
      return dayRangeMeets(range, day, day + 1);
    }
    case 'allDay':
      return dayRangeMeets(range, dayNumberOfDateText(schedule.startDate), dayNumberOfDateText(schedule.endDateExclusive));
    case 'timed':
      return instantRangeMeets(instants(), epochSecondsOfInstantText(schedule.start), epochSecondsOfInstantText(schedule.end));
  }
}

/** The last local date a series is walked to: two days past the range, or the latest exception when later. */
function walkEnd(endDateExclusive: string, exceptions: readonly RecurrenceException[], series: SeriesSchedule): string {
  const pastRange = dateTextOfDayNumber(Math.min(dayNumberOfDateText(endDateExclusive) + 2, LAST_DAY_NUMBER));
  const latest = latestExceptionDate(exceptions, series);
  return latest !== null && latest > pastRange ? latest : pastRange;
}

/**
 * The occurrences of a version 3 record that meet a range of days: the series' starts
 * (its own, the RRULE's, the RDATEs), less those an EXDATE excludes or an exception
 * cancels, with modified ones moved and retitled; ordered by start, then key.
 */
export function expandOccurrencesV3(value: unknown, query: OccurrenceQuery): OccurrenceV3[] {
  const { record, parsed } = checkRecordV3(value);
  const range = readOccurrenceQuery(query);
  const { schedule } = record;
  if (schedule.kind === 'none' || record.deletedAt !== null || (record.status === 'archived' && !range.includeArchived)) {
    return [];
  }
  const zone = readRangeZone(query, schedule.kind === 'timed' ? schedule.timeZone : 'UTC');
  let instantRange: InstantRange | null = null;
  const instants = () => (instantRange ??= rangeInstants(range, zone));
  const texts = { title: record.title, body: record.body, location: record.location };
  const result: OccurrenceV3[] = [];
  const emit = (occurrence: OccurrenceV3) => {
    if (!meets(occurrence.schedule, range, instants)) return;
    if (result.length >= range.limit) throw new DomainError('EXPANSION_LIMIT', 'range.limit');
    result.push(occurrence);
  };

  if (record.recurrence === null || parsed === null || schedule.kind === 'date') {
    const start: OriginalStart = schedule.kind === 'date' ? { kind: 'date', date: schedule.date } : seriesStart(schedule);
    emit({ recordId: record.id, key: occurrenceKey(record.id, start), originalStart: start, schedule, ...texts, exception: false });
    return result;
  }

  const { exceptions } = record.recurrence;
  const starts = new Map<string, OriginalStart>();
  const own = seriesStart(schedule);
  starts.set(occurrenceStartKey(own), own);
  const budget = createIterationBudget();
  const lastDate = walkEnd(range.endDateExclusive, exceptions, schedule);
  for (const rule of parsed.rrules) {
    for (const start of iterateRule(rule, schedule, lastDate, budget)) {
      const key = occurrenceStartKey(start);
      if (!starts.has(key)) starts.set(key, start);
    }
  }
  for (const start of parsed.rdates) {
    const key = occurrenceStartKey(start);
    if (!starts.has(key)) starts.set(key, start);
  }
  checkOrphanExceptions(exceptions, parsed, schedule);

  const excluded = new Set(parsed.exdates.map(occurrenceStartKey));
  const byStart = new Map(exceptions.map((exception) => [occurrenceStartKey(exception.originalStart), exception]));
  for (const [key, start] of starts) {
    const exception = byStart.get(key);
    if (excluded.has(key) || exception?.status === 'cancelled') continue;
    const patch = exception?.status === 'modified' ? exception.patch : null;
    emit({
      recordId: record.id,
      key: occurrenceKey(record.id, start),
      originalStart: start,
      schedule: patch?.schedule ?? scheduleAt(schedule, start),
      title: patch?.title ?? texts.title,
      body: patch?.body ?? texts.body,
      location: patch?.location ?? texts.location,
      exception: patch !== null,
    });
  }
  return sortOccurrences(result);
}

function sortOccurrences(occurrences: OccurrenceV3[]): OccurrenceV3[] {
  const anchors = new Map(occurrences.map((occurrence) => [occurrence, scheduleStartText(occurrence.schedule)]));
  return occurrences.sort((a, b) => {
    const first = anchors.get(a) as string;
    const second = anchors.get(b) as string;
    if (first !== second) return first < second ? -1 : 1;
    return a.key < b.key ? -1 : a.key > b.key ? 1 : 0;
  });
}
