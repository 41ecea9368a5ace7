// The lossless calendar export of version 3 records: a master event with its rule lines and one
// event per exception, readable by any calendar program, with the whole record embedded.
import { DomainError } from '../errors/domainError';
import { scheduleAt } from '../occurrences/occurrencesV3';
import { readRecurrenceLine } from '../record/rules/recurrenceLine';
import type { OriginalStart } from '../record/rules/recurrenceTypes';
import { compactDate, compactInstant } from '../record/rules/recurrenceValue';
import type { AllDaySchedule, TimedSchedule } from '../record/recordTypes';
import { validateRecordV3 } from '../record/recordV3';
import type { RecordV3, RecurrenceException } from '../record/recordV3Types';
import { recurrenceLinesV3 } from '../record/recurrenceLinesV3';
import { utf8ByteLength } from '../store';
import { validateInstant } from '../time/instant';
import { encodeRecordMetadata, RECORD_METADATA_PROPERTY } from './icsRecordMetadata';
import { escapeIcsText, icsCalendarText } from './icsText';
import { type IcsZone, icsLocalDateTime, icsZoneBlocks, lookUpIcsZones } from './icsZones';

/** Limits of the lossless calendar format, the same for writing and reading. */
export const losslessIcsLimits = {
  /** Records of one export. */
  records: 200,
  /** UTF-8 bytes of one text. */
  bytes: 10_485_760,
  /** VEVENT components of one text. */
  events: 1200,
} as const;

export interface ExportIcsV3Options {
  /** The export instant (default: now); written as DTSTAMP in whole seconds. */
  exportedAt?: string;
}

const HEADER = ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//Tessavorin//Lossless Recurrence 3//EN', 'CALSCALE:GREGORIAN'];

type Dated = AllDaySchedule | TimedSchedule;

/** ";VALUE=DATE:" and a date, or ":" and a UTC date-time: the value of RECURRENCE-ID and EXDATE. */
function startValue(start: OriginalStart): string {
  return start.kind === 'date' ? `;VALUE=DATE:${compactDate(start.date)}` : `:${compactInstant(start.instant)}`;
}

/** The schedule lines of a single event or an occurrence: dates, or UTC times with the zone beside them. */
function scheduleLines(schedule: Dated): string[] {
  return schedule.kind === 'allDay'
    ? [`DTSTART;VALUE=DATE:${compactDate(schedule.startDate)}`, `DTEND;VALUE=DATE:${compactDate(schedule.endDateExclusive)}`]
    : [`DTSTART:${compactInstant(schedule.start)}`, `DTEND:${compactInstant(schedule.end)}`, `X-TESSAVORIN-TIMEZONE:${escapeIcsText(schedule.timeZone)}`];
}

function textLines(texts: { title: string; body: string; location: string }): string[] {
  return [`SUMMARY:${escapeIcsText(texts.title)}`, `DESCRIPTION:${escapeIcsText(texts.body)}`, `LOCATION:${escapeIcsText(texts.location)}`];
}

/** The master's schedule lines and rule lines; a recurring timed series starts in its zone's block. */
function masterLines(record: RecordV3, zones: ReadonlyMap<string, IcsZone | null>): { schedule: string[]; rules: string[] } {
  const schedule = record.schedule as Dated;
  if (record.recurrence === null) return { schedule: scheduleLines(schedule), rules: [] };
  const rule = recurrenceLinesV3(record);
  const cancelled = record.recurrence.exceptions.flatMap((exception) => (exception.status === 'cancelled' ? [`EXDATE${startValue(exception.originalStart)}`] : []));
  const rules = [...new Set([...rule.lines, ...cancelled])];
  if (schedule.kind === 'allDay') return { schedule: scheduleLines(schedule), rules };
  const zone = zones.get(schedule.timeZone) as IcsZone;
  return { schedule: [`DTSTART;TZID=${zone.id}:${icsLocalDateTime(rule.ruleStart as string, zone.offsets)}`, `DURATION:${rule.duration}`], rules };
}

function recordLines(record: RecordV3, stamp: string, zones: ReadonlyMap<string, IcsZone | null>): string[] {
  const uid = `UID:${record.id}@tessavorin`;
  const { schedule, rules } = masterLines(record, zones);
  const lines = [
    'BEGIN:VEVENT', uid, stamp, ...schedule, ...textLines(record), ...rules, `${RECORD_METADATA_PROPERTY}:${encodeRecordMetadata(record)}`, 'END:VEVENT',
  ];
  for (const exception of record.recurrence?.exceptions ?? []) lines.push(...exceptionLines(record, exception, uid, stamp));
  return lines;
}

function exceptionLines(record: RecordV3, exception: RecurrenceException, uid: string, stamp: string): string[] {
  const master = record.schedule as Dated;
  const patch = exception.status === 'modified' ? exception.patch : {};
  const schedule = patch.schedule ?? scheduleAt(master, exception.originalStart);
  return [
    'BEGIN:VEVENT', uid, stamp, `RECURRENCE-ID${startValue(exception.originalStart)}`, ...scheduleLines(schedule),
    ...textLines({ title: patch.title ?? record.title, body: patch.body ?? record.body, location: patch.location ?? record.location }),
    ...(exception.status === 'cancelled' ? ['STATUS:CANCELLED'] : []), 'END:VEVENT',
  ];
}

function checkRecords(records: readonly unknown[]): RecordV3[] {
  if (!Array.isArray(records) || records.length > losslessIcsLimits.records) throw new DomainError('INVALID_INPUT', 'ics.records');
  const checked = records.map((record) => validateRecordV3(record));
  if (new Set(checked.map((record) => record.id)).size !== checked.length) throw new DomainError('INVALID_INPUT', 'ics.records');
  for (const record of checked) {
    if (record.deletedAt !== null || (record.schedule.kind !== 'timed' && record.schedule.kind !== 'allDay')) {
      throw new DomainError('INVALID_INPUT', 'ics.calendarRecords');
    }
  }
  // A file of more events than the reader takes would fail on import.
  const events = checked.reduce((sum, record) => sum + 1 + (record.recurrence?.exceptions.length ?? 0), 0);
  if (events > losslessIcsLimits.events) throw new DomainError('EXPANSION_LIMIT', 'ics.components');
  return checked;
}

/** The zones a file of these records names: the series' own zones and the TZIDs of their rule lines. */
function namedZones(records: readonly RecordV3[]): { series: string[]; all: string[] } {
  const series: string[] = [];
  const all: string[] = [];
  for (const record of records) {
    if (record.recurrence === null) continue;
    if (record.schedule.kind === 'timed') series.push(record.schedule.timeZone);
    for (const line of record.recurrence.rules) {
      const zone = readRecurrenceLine(line).parameters.TZID;
      if (zone !== undefined) all.push(zone);
    }
  }
  return { series, all: [...series, ...all] };
}

/**
 * The lossless calendar text of version 3 records: each a master VEVENT with its schedule,
 * texts, rule lines and the embedded record, then one VEVENT per exception; VTIMEZONE blocks
 * of the embedded IANA data for the recurring timed series. Refuses what it could not write
 * whole, and what the reader would not take back.
 */
export async function exportIcsV3(records: readonly unknown[], options: ExportIcsV3Options = {}): Promise<string> {
  const checked = checkRecords(records);
  const stamp = `DTSTAMP:${compactInstant(validateInstant(options.exportedAt ?? new Date().toISOString()))}`;
  const names = namedZones(checked);
  const zones = await lookUpIcsZones(names.all);
  if ([...zones.values()].includes(null)) throw new DomainError('INVALID_TIME_ZONE', 'ics.timeZone');
  const blocks = icsZoneBlocks(names.series.map((name) => zones.get(name) as IcsZone));
  const events = checked.flatMap((record) => recordLines(record, stamp, zones));
  const text = icsCalendarText([...HEADER, ...blocks, ...events, 'END:VCALENDAR']);
  if (utf8ByteLength(text) > losslessIcsLimits.bytes) throw new DomainError('INVALID_INPUT', 'ics.bytes');
  return text;
}
