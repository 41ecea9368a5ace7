// The calendar export: one VEVENT per dated record of schema version 1 or 2, with VTIMEZONE
// blocks from the embedded IANA data for recurring timed records.
import { DomainError } from '../errors/domainError';
import { recurrenceLines } from '../record/rules/recurrenceLines';
import { compactDate, compactInstant } from '../record/rules/recurrenceValue';
import { validateRecord } from '../record/record';
import type { Record, TimedSchedule } from '../record/recordTypes';
import { dateTextOfDayNumber, dayNumberOfDateText, LAST_DAY_NUMBER } from '../time/civil';
import { validateInstant } from '../time/instant';
import { escapeIcsText, icsCalendarText } from './icsText';
import { type IcsZone, icsLocalDateTime, icsZoneBlocks, lookUpIcsZones } from './icsZones';

export interface ExportIcsOptions {
  /** The export instant (default: now); written as DTSTAMP. */
  exportedAt?: string;
}

/** Why a record that passed validation could not be written. */
export type SkippedReason = 'calendarEnd' | 'timeZone';

/** The calendar text and the records it leaves out. */
export interface IcsExport {
  text: string;
  skipped: Array<{ recordId: string; reason: SkippedReason }>;
}

const HEADER = ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//Tessavorin//Calendar Export 1//EN', 'CALSCALE:GREGORIAN'];

async function lookUpZones(records: Record[]): Promise<Map<string, IcsZone | null>> {
  return lookUpIcsZones(records.flatMap((record) => (record.schedule.kind === 'timed' && record.recurrence !== null ? [record.schedule.timeZone] : [])));
}

function timedSeriesLines(record: Record, schedule: TimedSchedule, zone: IcsZone): string[] {
  const rule = recurrenceLines(record);
  const start = rule.ruleStart as string;
  return [`DTSTART;TZID=${zone.id}:${icsLocalDateTime(start, zone.offsets)}`, `DURATION:${rule.duration}`, ...rule.lines];
}

/** The event lines of one record; null when its dates run past the calendar's end. */
function eventLines(record: Record, stamp: string, zones: Map<string, IcsZone | null>): string[] | null {
  const lines = ['BEGIN:VEVENT', `UID:${record.id}@tessavorin`, `DTSTAMP:${stamp}`, `SUMMARY:${escapeIcsText(record.title)}`];
  if (record.body !== '') lines.push(`DESCRIPTION:${escapeIcsText(record.body)}`);
  if (record.location !== '') lines.push(`LOCATION:${escapeIcsText(record.location)}`);
  if (record.tags.length > 0) lines.push(`CATEGORIES:${record.tags.map(escapeIcsText).join(',')}`);
  lines.push(`CREATED:${compactInstant(record.createdAt)}`, `LAST-MODIFIED:${compactInstant(record.updatedAt)}`);
  const { schedule } = record;
  switch (schedule.kind) {
    case 'none':
      return null;
    case 'date': {
      const next = dayNumberOfDateText(schedule.date) + 1;
      if (next > LAST_DAY_NUMBER) return null;
      lines.push(`DTSTART;VALUE=DATE:${compactDate(schedule.date)}`, `DTEND;VALUE=DATE:${compactDate(dateTextOfDayNumber(next))}`);
      break;
    }
    case 'allDay':
      lines.push(`DTSTART;VALUE=DATE:${compactDate(schedule.startDate)}`, `DTEND;VALUE=DATE:${compactDate(schedule.endDateExclusive)}`);
      if (record.recurrence !== null) lines.push(...recurrenceLines(record).lines);
      break;
    case 'timed':
      if (record.recurrence === null) {
        lines.push(`DTSTART:${compactInstant(schedule.start)}`, `DTEND:${compactInstant(schedule.end)}`,
          `X-TESSAVORIN-TIMEZONE:${escapeIcsText(schedule.timeZone)}`);
      } else {
        lines.push(...timedSeriesLines(record, schedule, zones.get(schedule.timeZone) as IcsZone));
      }
      break;
  }
  lines.push('END:VEVENT');
  return lines;
}

/**
 * The calendar text of the dated records that are not deleted, notes included. A record
 * whose dates or rule end run past the calendar's end, or whose zone the embedded data
 * lacks, is left out and named in `skipped`; a record that fails validation ends the export.
 */
export async function exportIcs(records: readonly unknown[], options: ExportIcsOptions = {}): Promise<IcsExport> {
  const stamp = compactInstant(validateInstant(options.exportedAt ?? new Date().toISOString()));
  const checked = records.map((record) => validateRecord(record));
  const kept = checked.filter((record) => record.deletedAt === null && record.schedule.kind !== 'none');
  const ids = new Set<string>();
  for (const record of kept) {
    if (ids.has(record.id)) throw new DomainError('INVALID_INPUT', 'records.duplicateId');
    ids.add(record.id);
  }
  const zones = await lookUpZones(kept);
  const skipped: IcsExport['skipped'] = [];
  const events: string[] = [];
  const usedZones = new Set<IcsZone>();
  for (const record of kept) {
    const zone = record.schedule.kind === 'timed' && record.recurrence !== null ? zones.get(record.schedule.timeZone) : undefined;
    if (zone === null) {
      skipped.push({ recordId: record.id, reason: 'timeZone' });
      continue;
    }
    let lines: string[] | null;
    try {
      lines = eventLines(record, stamp, zones);
    } catch (error) {
      // A rule end or date past 9999-12-31 cannot be written.
      if (!(error instanceof DomainError) || (error.code !== 'INVALID_DATE' && error.code !== 'INVALID_INSTANT')) throw error;
      lines = null;
    }
    if (lines === null) {
      skipped.push({ recordId: record.id, reason: 'calendarEnd' });
      continue;
    }
    if (zone !== undefined) usedZones.add(zone);
    events.push(...lines);
  }
  const blocks = icsZoneBlocks([...zones.values()].filter((zone): zone is IcsZone => zone !== null && usedZones.has(zone)));
  const lines = [...HEADER, ...blocks, ...events, 'END:VCALENDAR'];
  return { text: icsCalendarText(lines), skipped };
}
