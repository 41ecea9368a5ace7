// The lossless calendar import: version 3 records restored exactly from the record their event
// carries, once the visible lines prove to match it, and plain RFC 5545 series read into new
// version 3 records under strict rules.
import { DomainError } from '../errors/domainError';
import type { OriginalStart } from '../record/rules/recurrenceTypes';
import type { AllDaySchedule, TimedSchedule } from '../record/recordTypes';
import { createRecordV3 } from '../record/recordV3';
import type { RecordV3, RecurrenceException, RecurrencePatch } from '../record/recordV3Types';
import { utf8ByteLength } from '../store';
import { validateInstant } from '../time/instant';
import { exportIcsV3, losslessIcsLimits } from './exportIcsV3';
import { IcsFileZones } from './icsFileZones';
import { checkIcsGroup, icsText } from './icsGroupChecks';
import { icsValueType, icsZoneName, rawIcsValue, readIcsDate, readIcsInstant, readIcsSchedule } from './icsInstants';
import { icsComponentKey, icsGroupKey } from './icsKeys';
import { decodeRecordMetadata, RECORD_METADATA_PROPERTY } from './icsRecordMetadata';
import { type IcsNode, propertiesNamed, readIcsTree } from './icsTree';
import { sameZone } from '../time/zoneIdentity';

export interface IcsV3ImportOptions {
  /** Creation time of records read from plain series (default: now). */
  now?: string;
  /** A new record id (default: a random UUID). */
  id?: () => string;
}

/** A UID group left out, with the field (or code) of its first failing rule. */
export interface IcsV3Unsupported {
  uid: string;
  reason: string;
}

export interface IcsV3Preview {
  records: RecordV3[];
  unsupported: IcsV3Unsupported[];
  /** The text as given. */
  retainedInput: string;
  flattened: false;
}

/** The export instant of the copy a group is compared with; its DTSTAMP is not compared. */
const COMPARISON_STAMP = '2000-01-01T00:00:00Z';
const RULE_PROPERTIES = ['RRULE', 'RDATE', 'EXDATE'];

function refuse(field: string): never {
  throw new DomainError('INVALID_RECURRENCE', field);
}

function readCalendar(text: unknown): IcsNode {
  if (typeof text !== 'string' || utf8ByteLength(text) > losslessIcsLimits.bytes) throw new DomainError('INVALID_INPUT', 'ics.bytes');
  const roots = readIcsTree(text);
  const [calendar] = roots;
  const version = calendar === undefined ? [] : propertiesNamed(calendar, 'VERSION');
  if (roots.length !== 1 || calendar.name !== 'VCALENDAR' || version.length !== 1 || rawIcsValue(version[0]) !== '2.0') {
    refuse('ics.calendar');
  }
  if (calendar.components.filter((node) => node.name === 'VEVENT').length > losslessIcsLimits.events) {
    throw new DomainError('EXPANSION_LIMIT', 'ics.components');
  }
  return calendar;
}

/** The record the master carries, once the file's zones and visible lines match a fresh copy of it. */
async function embeddedRecord(uid: string, events: readonly IcsNode[], master: IcsNode, zones: IcsFileZones): Promise<RecordV3> {
  const record = decodeRecordMetadata(rawIcsValue(propertiesNamed(master, RECORD_METADATA_PROPERTY)[0]));
  if (uid !== `${record.id}@tessavorin`) refuse('ics.uid');
  const [copy] = readIcsTree(await exportIcsV3([record], { exportedAt: COMPARISON_STAMP }));
  for (const block of copy.components.filter((node) => node.name === 'VTIMEZONE')) {
    if (zones.definitionsWithKey(icsComponentKey(block)) !== 1) refuse('ics.timeZoneMetadataMismatch');
  }
  if (icsGroupKey(events) !== icsGroupKey(copy.components.filter((node) => node.name === 'VEVENT'))) refuse('ics.metadataMismatch');
  return record;
}

function textPatch(event: IcsNode): Omit<RecurrencePatch, 'schedule'> {
  const patch: Omit<RecurrencePatch, 'schedule'> = {};
  for (const [member, name] of [['title', 'SUMMARY'], ['body', 'DESCRIPTION'], ['location', 'LOCATION']] as const) {
    if (propertiesNamed(event, name).length > 0) patch[member] = icsText(event, name);
  }
  return patch;
}

function readException(event: IcsNode, series: AllDaySchedule | TimedSchedule, zones: IcsFileZones): RecurrenceException {
  if ([...RULE_PROPERTIES, RECORD_METADATA_PROPERTY].some((name) => propertiesNamed(event, name).length > 0)) refuse('ics.exceptionRule');
  const status = propertiesNamed(event, 'STATUS').length > 0 ? icsText(event, 'STATUS').toUpperCase() : null;
  if (status !== null && status !== 'CONFIRMED' && status !== 'CANCELLED') refuse('ics.exceptionStatus');
  const [recurrenceId] = propertiesNamed(event, 'RECURRENCE-ID');
  const originalStart: OriginalStart = icsValueType(recurrenceId) === 'date'
    ? { kind: 'date', date: readIcsDate(recurrenceId) }
    : { kind: 'instant', instant: readIcsInstant(recurrenceId, zones), timeZone: series.kind === 'timed' ? series.timeZone : 'UTC' };
  if (status === 'CANCELLED') return { originalStart, status: 'cancelled' };
  return { originalStart, status: 'modified', patch: { schedule: readIcsSchedule(event, zones), ...textPatch(event) } };
}

/** A new version 3 record from a master without the embedded record and its exceptions. */
function plainRecord(master: IcsNode, exceptions: readonly IcsNode[], zones: IcsFileZones, options: Required<IcsV3ImportOptions>): RecordV3 {
  if (propertiesNamed(master, 'STATUS').length > 0 && icsText(master, 'STATUS').toUpperCase() !== 'CONFIRMED') refuse('ics.masterStatus');
  const schedule = readIcsSchedule(master, zones);
  // Rule lines as written: the parser's own text of a rule drops parts it does not know.
  const rules = master.properties.filter((property) => RULE_PROPERTIES.includes(property.name)).map((property) => property.raw);
  const recurring = master.properties.some((property) => property.name === 'RRULE' || property.name === 'RDATE');
  if (schedule.kind === 'timed' && recurring) {
    const [duration] = propertiesNamed(master, 'DURATION');
    if (duration !== undefined && !/^PT(?:\d+H)?(?:\d+M)?(?:\d+S)?$/.test(rawIcsValue(duration))) refuse('ics.nominalDuration');
    const startZone = icsZoneName(propertiesNamed(master, 'DTSTART')[0]);
    if (startZone === null || !sameZone(startZone, schedule.timeZone)) refuse('ics.recurrenceZoneAmbiguity');
  }
  const read = exceptions.map((event) => readException(event, schedule, zones));
  if (read.length > 0 && rules.length === 0) refuse('ics.exceptionsWithoutRule');
  return createRecordV3({
    id: options.id(), kind: 'event', title: icsText(master, 'SUMMARY'), body: icsText(master, 'DESCRIPTION'),
    location: icsText(master, 'LOCATION'), schedule,
    recurrence: rules.length === 0 && read.length === 0 ? null : { kind: 'rfc5545', rules, exceptions: read },
    google: { enabled: false, includeBody: false, includeLocation: false },
  }, options.now);
}

async function readGroup(uid: string, events: IcsNode[], zones: IcsFileZones, options: Required<IcsV3ImportOptions>): Promise<RecordV3> {
  const { master, exceptions } = await checkIcsGroup(uid, events, zones);
  if (propertiesNamed(master, RECORD_METADATA_PROPERTY).length > 0) return embeddedRecord(uid, events, master, zones);
  return plainRecord(master, exceptions, zones, options);
}

function groupsByUid(calendar: IcsNode): Map<string, IcsNode[]> {
  const groups = new Map<string, IcsNode[]>();
  for (const event of calendar.components.filter((node) => node.name === 'VEVENT')) {
    const uid = icsText(event, 'UID');
    groups.set(uid, [...(groups.get(uid) ?? []), event]);
  }
  return groups;
}

function reasonOf(error: unknown): string {
  if (error instanceof DomainError) return error.field ?? error.code;
  return 'ics.invalidComponent';
}

/**
 * Reads a lossless calendar text. Fails whole only for the text itself ("ics.bytes",
 * "ics.syntax", "ics.calendar", "ics.components") and for two records of one id
 * ("ics.duplicateRecord"); any other failure leaves out its UID group alone, named in
 * `unsupported` with its reason.
 */
export async function previewIcsImportV3(text: string, options: IcsV3ImportOptions = {}): Promise<IcsV3Preview> {
  const calendar = readCalendar(text);
  const settled: Required<IcsV3ImportOptions> = {
    now: validateInstant(options.now ?? new Date().toISOString(), 'now'),
    id: options.id ?? (() => crypto.randomUUID()),
  };
  const preview: IcsV3Preview = { records: [], unsupported: [], retainedInput: text, flattened: false };
  const zones = await IcsFileZones.read(calendar);
  const method = propertiesNamed(calendar, 'METHOD');
  const scale = propertiesNamed(calendar, 'CALSCALE');
  if (method.some((property) => rawIcsValue(property).toUpperCase() !== 'PUBLISH') || scale.some((property) => rawIcsValue(property).toUpperCase() !== 'GREGORIAN')) {
    preview.unsupported.push({ uid: '', reason: 'ics.calendarMethod' });
    return preview;
  }
  if (calendar.components.some((node) => node.name !== 'VEVENT' && node.name !== 'VTIMEZONE')) {
    preview.unsupported.push({ uid: '', reason: 'ics.otherComponent' });
  }
  for (const [uid, events] of groupsByUid(calendar)) {
    try {
      preview.records.push(await readGroup(uid, events, zones, settled));
    } catch (error) {
      preview.unsupported.push({ uid, reason: reasonOf(error) });
    }
  }
  if (new Set(preview.records.map((record) => record.id)).size !== preview.records.length) {
    throw new DomainError('INVALID_INPUT', 'ics.duplicateRecord');
  }
  return preview;
}
