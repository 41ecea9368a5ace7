// The calendar import's preview: other programs' iCalendar text read into new event records
// (series expanded into single events within a range), with what was left out and why.
import ICAL from 'ical.js';
import { zoneOffsetTable } from '../time/zoneOffsets';
import { createRecord } from '../record/record';
import type { Record, Schedule } from '../record/recordTypes';
import { DomainError } from '../errors/domainError';
import { dateTextOfDayNumber, dayNumber, dayNumberOfDateText, instantText, SECONDS_PER_DAY } from '../time/civil';
import { validateDate } from '../time/date';
import { validateTimeZone } from '../time/timeZone';
import { startOfLocalDay } from '../time/zonedTime';
import { historicalTimeZone } from './historicalTimeZone';
import { fileZoneOffsets } from './icsFileZoneOffsets';
import { type IcsEventLines, readEventLines } from './icsEventLines';
import { type IcsTime, type JcalComponent, type JcalProperty, jcalParameter, jcalProperties, jcalValue, readIcsTime } from './icsJcal';
import { blockOffsets, wallClockReadings } from './vtimezoneOffsets';

export const calendarImportLimits = {
  /** UTF-8 bytes of the file's text. */
  bytes: 10_485_760,
  /** Records of one preview. */
  records: 5000,
  /** Expansion steps over the whole file. */
  steps: 100_000,
  /** VEVENT components of one file. */
  events: 10_000,
  /** Days of a range. */
  rangeDays: 7320,
} as const;

const MAX_ISSUES = 100;
/** Zone rules of the embedded data are first followed up to this year, later on demand. */
const FIRST_RULE_YEAR = 2040;

export interface CalendarImportRange {
  startDate: string;
  endDateExclusive: string;
}

export interface CalendarImportOptions {
  startDate?: string;
  endDateExclusive?: string;
  recurrenceRange?: CalendarImportRange;
  /** Zone of times without zone, and of the range bounds. */
  timeZone: string;
  untitled?: string;
}

export type CalendarImportReason = 'cancelled' | 'outsideRange' | 'unsupported';
export type CalendarImportWarning = 'otherComponents' | 'metadata';

export interface CalendarImportPreview {
  records: Record[];
  recurringSeries: number;
  excluded: number;
  unsupported: number;
  warnings: CalendarImportWarning[];
  needsRecurrenceRange: boolean;
  issues: Array<{ title: string; reason: CalendarImportReason }>;
  /** Occurrences of series whose local time falls in a daylight-saving gap: dropped, not counted. */
  gapOccurrencesDropped: number;
}

type OffsetAt = (epochSeconds: number) => number;

interface Range {
  readonly startDay: number;
  readonly endDay: number;
  readonly startDate: string;
  readonly endDateExclusive: string;
}

/** A start or end as read: a date, or an instant with the zone its schedule keeps. */
type Moment = { kind: 'date'; day: number } | { kind: 'instant'; at: number; zone: string };

const CONTROLS = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\u007F]/g;

function fail(code: string): never {
  throw new DomainError(code);
}

function readRange(startDate: string | undefined, endDateExclusive: string | undefined): Range | null {
  if (startDate === undefined && endDateExclusive === undefined) return null;
  const start = validateDate(startDate);
  const end = validateDate(endDateExclusive);
  const startDay = dayNumberOfDateText(start);
  const endDay = dayNumberOfDateText(end);
  if (startDay >= endDay || endDay - startDay > calendarImportLimits.rangeDays) fail('ICS_RANGE');
  return { startDay, endDay, startDate: start, endDateExclusive: end };
}

/** True when the text's UTF-8 form holds more bytes than the limit. */
function tooLarge(text: string): boolean {
  // A UTF-16 unit takes at most three bytes (a surrogate pair four for its two units).
  if (text.length * 3 <= calendarImportLimits.bytes) return false;
  return utf8Bytes(text) > calendarImportLimits.bytes;
}

function utf8Bytes(text: string): number {
  let bytes = 0;
  for (let index = 0; index < text.length; index += 1) {
    const unit = text.charCodeAt(index);
    if (unit < 0x80) bytes += 1;
    else if (unit < 0x800) bytes += 2;
    else if (unit >= 0xd800 && unit <= 0xdbff && index + 1 < text.length) {
      bytes += 4;
      index += 1;
    } else bytes += 3;
  }
  return bytes;
}

/** The wall-clock fields of a time as seconds, read as if UTC. */
function wallSeconds(time: Omit<IcsTime, 'isDate' | 'utc'>): number {
  return dayNumber(time.year, time.month, time.day) * SECONDS_PER_DAY + time.hour * 3600 + time.minute * 60 + time.second;
}

/**
 * The instant a wall-clock time names under a zone's offsets: the earlier of two in a fold;
 * in a gap, shifted forward by the gap (single events) or none (series occurrences).
 */
function instantOf(local: number, offsetAt: OffsetAt, inGap: 'shift' | 'drop'): number | null {
  const [earlier] = wallClockReadings(local, offsetAt);
  if (earlier !== undefined) return earlier;
  return inGap === 'shift' ? local - offsetAt(local - SECONDS_PER_DAY) : null;
}

/** An occurrence of the library's expansion as a time value. */
function occurrenceTime(time: ICAL.Time): IcsTime {
  const { isDate, year, month, day, hour, minute, second } = time;
  return { isDate, utc: time.zone === ICAL.Timezone.utcTimezone, year, month, day, hour, minute, second };
}

function isCancelled(event: IcsEventLines): boolean {
  return String(event.status ?? '').toUpperCase() === 'CANCELLED';
}

function textOf(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

class PreviewBuilder {
  readonly preview: CalendarImportPreview = {
    records: [], recurringSeries: 0, excluded: 0, unsupported: 0, warnings: [], needsRecurrenceRange: false, issues: [],
    gapOccurrencesDropped: 0,
  };
  private steps = 0;
  private readonly keptZones = new Map<string, string>();
  private readonly now = new Date().toISOString();

  constructor(
    private readonly options: CalendarImportOptions & { timeZone: string },
    readonly zones: Map<string, OffsetAt | null>,
    private readonly untitled: string,
  ) {}

  issue(title: string, reason: CalendarImportReason): void {
    if (this.preview.issues.length < MAX_ISSUES) this.preview.issues.push({ title, reason });
  }

  warn(warning: CalendarImportWarning): void {
    if (!this.preview.warnings.includes(warning)) this.preview.warnings.push(warning);
  }

  step(): void {
    this.steps += 1;
    if (this.steps > calendarImportLimits.steps) fail('ICS_TOO_MANY');
  }

  title(event: IcsEventLines): string {
    const text = textOf(event.summary).replace(CONTROLS, ' ').trim();
    return text === '' ? this.untitled : text;
  }

  offsets(tzid: string | null): OffsetAt {
    if (tzid === null) {
      const table = zoneOffsetTable(this.options.timeZone);
      return (epochSeconds) => table.offsetAt(epochSeconds);
    }
    const offsets = this.zones.get(tzid);
    if (offsets === undefined || offsets === null) fail('ICS_INVALID');
    return offsets;
  }

  /** A property's time as a moment; null for a series occurrence in a gap. */
  moment(time: IcsTime, tzid: string | null, inGap: 'shift' | 'drop', keptZone?: string): Moment | null {
    if (time.isDate) return { kind: 'date', day: dayNumber(time.year, time.month, time.day) };
    if (time.utc) return { kind: 'instant', at: wallSeconds(time), zone: keptZone ?? 'UTC' };
    const at = instantOf(wallSeconds(time), this.offsets(tzid), inGap);
    if (at === null) return null;
    return { kind: 'instant', at, zone: keptZone ?? this.zoneOf(tzid) };
  }

  /** The zone a record keeps for a TZID: the TZID when it names an IANA zone, else the preview's zone. */
  zoneOf(tzid: string | null): string {
    if (tzid === null) return this.options.timeZone;
    let zone = this.keptZones.get(tzid);
    if (zone === undefined) {
      try {
        zone = validateTimeZone(tzid);
      } catch {
        // a name of the file's own, not an IANA zone (checked once: a refused name is not remembered by the zone rule)
        zone = this.options.timeZone;
      }
      this.keptZones.set(tzid, zone);
    }
    return zone;
  }

  /** Adds one event from its start and end, or counts it as left out. */
  addEvent(event: IcsEventLines, start: Moment, end: Moment, range: Range | null): void {
    const title = this.title(event);
    if (isCancelled(event)) {
      this.preview.excluded += 1;
      this.issue(title, 'cancelled');
      return;
    }
    let schedule: Schedule;
    if (start.kind === 'date') {
      if (end.kind !== 'date') fail('ICS_INVALID');
      if (range !== null && (end.day <= range.startDay || start.day >= range.endDay)) return this.outside(title);
      schedule = { kind: 'allDay', startDate: dateTextOfDayNumber(start.day), endDateExclusive: dateTextOfDayNumber(end.day) };
    } else {
      if (end.kind !== 'instant') fail('ICS_INVALID');
      if (range !== null) {
        const { first, last } = this.rangeInstants(range);
        if (end.at <= first || start.at >= last) return this.outside(title);
      }
      schedule = { kind: 'timed', start: instantText(start.at), end: instantText(end.at), timeZone: start.zone };
    }
    const record = createRecord({
      id: crypto.randomUUID(), kind: 'event', title, body: textOf(event.description), location: textOf(event.location), schedule,
      google: { enabled: false, includeBody: false, includeLocation: false },
    }, this.now);
    this.preview.records.push(record);
    if (this.preview.records.length > calendarImportLimits.records) fail('ICS_TOO_MANY');
  }

  private readonly rangeBounds = new Map<Range, { first: number; last: number }>();

  /** The first instants of a range's first and end days in the preview's zone. */
  private rangeInstants(range: Range): { first: number; last: number } {
    let bounds = this.rangeBounds.get(range);
    if (bounds === undefined) {
      bounds = {
        first: startOfLocalDay(range.startDate, this.options.timeZone),
        last: startOfLocalDay(range.endDateExclusive, this.options.timeZone),
      };
      this.rangeBounds.set(range, bounds);
    }
    return bounds;
  }

  private outside(title: string): void {
    this.preview.excluded += 1;
    this.issue(title, 'outsideRange');
  }
}

/** A date or date-time property's first value as a moment; null for a series occurrence in a gap. */
function propertyMoment(builder: PreviewBuilder, property: JcalProperty, inGap: 'shift' | 'drop', keptZone?: string): Moment | null {
  return builder.moment(readIcsTime(property[3]), jcalParameter(property, 'tzid'), inGap, keptZone);
}

function eventEnd(builder: PreviewBuilder, event: IcsEventLines, start: Moment, keptZone?: string): Moment {
  if (event.end !== null) return propertyMoment(builder, event.end, 'shift', keptZone) as Moment;
  const { duration } = event;
  const seconds = duration === null ? null : ICAL.Duration.fromString(String(duration)).toSeconds();
  if (start.kind === 'date') return { kind: 'date', day: start.day + (seconds === null ? 1 : Math.floor(seconds / SECONDS_PER_DAY)) };
  return { ...start, at: start.at + (seconds ?? 0) };
}

/**
 * A yearly rule without day or month parts repeats the start's month and day; the library rolls
 * 29 February over to 1 March in other years, where the date does not exist and is skipped.
 */
function pinYearlyDate(rule: ICAL.Recur, start: IcsTime): void {
  const parts = rule.parts as { [part: string]: unknown[] | undefined };
  if (rule.freq !== 'YEARLY' || ['BYMONTH', 'BYWEEKNO', 'BYYEARDAY', 'BYMONTHDAY', 'BYDAY'].some((part) => parts[part]?.length)) return;
  parts.BYMONTH = [start.month];
  parts.BYMONTHDAY = [start.day];
}

function momentKey(moment: Moment): string {
  return moment.kind === 'date' ? `date:${moment.day}` : `instant:${moment.at}`;
}

function checkGroup(builder: PreviewBuilder, group: IcsEventLines[]): void {
  for (const event of group) {
    if (event.tzids.some((tzid) => tzid !== 'UTC' && builder.zones.get(tzid) === null)) fail('ICS_INVALID');
    if (event.thisAndFuture) fail('ICS_UNSUPPORTED');
  }
  if (group.some((event) => event.metadata)) builder.warn('metadata');
}

/** The zone X-TESSAVORIN-TIMEZONE names when it is a valid zone. */
function markedZone(event: IcsEventLines): string | undefined {
  const marked = event.zoneMark;
  if (typeof marked !== 'string') return undefined;
  try {
    return validateTimeZone(marked);
  } catch {
    return undefined;
  }
}

function importMaster(
  builder: PreviewBuilder, calendar: ICAL.Component, master: IcsEventLines, exceptions: IcsEventLines[], filterRange: Range | null,
  openRange: Range | null,
): void {
  const startProperty = master.start;
  if (master.uid === null || startProperty === null) fail('ICS_INVALID');
  checkGroup(builder, [master, ...exceptions]);
  const startTime = readIcsTime(startProperty[3]);
  const startTzid = jcalParameter(startProperty, 'tzid');
  if (!master.recurring) {
    const keptZone = markedZone(master);
    const start = builder.moment(startTime, startTzid, 'shift', keptZone) as Moment;
    builder.addEvent(master, start, eventEnd(builder, master, start, keptZone), filterRange);
    return;
  }
  builder.preview.recurringSeries += 1;
  // Only series are expanded by the library, through its component object of the master.
  const component = new ICAL.Component(master.component, calendar);
  let open = false;
  let count: number | null = null;
  for (const property of component.getAllProperties('rrule')) {
    const rule = property.getFirstValue() as ICAL.Recur;
    if (!['DAILY', 'WEEKLY', 'MONTHLY', 'YEARLY'].includes(rule.freq)) fail('ICS_UNSUPPORTED');
    pinYearlyDate(rule, startTime);
    if (rule.count === null && rule.until === null) open = true;
    if (rule.count !== null) {
      // Counted here, after occurrences in gaps are dropped.
      count = Math.max(count ?? 0, rule.count);
      rule.count = null;
    }
  }
  if (open && openRange === null) {
    builder.preview.needsRecurrenceRange = true;
    return;
  }
  const range = open ? openRange : filterRange;
  const seriesStart = builder.moment(startTime, startTzid, 'shift') as Moment;
  const seriesEnd = eventEnd(builder, master, seriesStart);
  const length = seriesEnd.kind === 'date' && seriesStart.kind === 'date'
    ? seriesEnd.day - seriesStart.day
    : (seriesEnd as { at: number }).at - (seriesStart as { at: number }).at;

  // Excluded dates still count towards COUNT, so they are taken out here rather than by the library.
  const excludedDates = new Set<string>();
  for (const property of jcalProperties(master.component, 'exdate')) {
    const tzid = jcalParameter(property, 'tzid');
    for (const value of property.slice(3)) {
      const excluded = builder.moment(readIcsTime(value), tzid, 'shift');
      if (excluded !== null) excludedDates.add(momentKey(excluded));
    }
  }
  component.removeAllProperties('exdate');
  const replaced = new Set<string>();
  for (const exception of exceptions) {
    const id = propertyMoment(builder, exception.recurrenceId as JcalProperty, 'shift');
    if (id !== null) replaced.add(momentKey(id));
  }
  const expansion = new ICAL.RecurExpansion({ component, dtstart: component.getFirstPropertyValue('dtstart') as ICAL.Time });
  const lastDay = range === null ? null : range.endDay + 2;
  let kept = 0;
  for (let next = expansion.next(); next !== undefined && next !== null; next = expansion.next()) {
    builder.step();
    if (lastDay !== null && dayNumber(next.year, next.month, next.day) > lastDay) break;
    const start = builder.moment(occurrenceTime(next), startTzid, 'drop');
    if (start === null) {
      builder.preview.gapOccurrencesDropped += 1;
      continue;
    }
    kept += 1;
    if (!replaced.has(momentKey(start)) && !excludedDates.has(momentKey(start))) {
      const end: Moment = start.kind === 'date' ? { kind: 'date', day: start.day + length } : { ...start, at: start.at + length };
      builder.addEvent(master, start, end, range);
    }
    if (count !== null && kept >= count) break;
  }
  for (const exception of exceptions) {
    if (isCancelled(exception)) {
      builder.preview.excluded += 1;
      continue;
    }
    if (exception.start === null) fail('ICS_INVALID');
    const start = propertyMoment(builder, exception.start, 'shift') as Moment;
    builder.addEvent(exception, start, eventEnd(builder, exception, start), range);
  }
}

async function resolveZones(calendar: ICAL.Component, events: IcsEventLines[]): Promise<Map<string, OffsetAt | null>> {
  const zones = new Map<string, OffsetAt | null>();
  for (const component of calendar.getAllSubcomponents('vtimezone')) {
    const tzid = component.getFirstPropertyValue('tzid');
    if (typeof tzid === 'string') zones.set(tzid, fileZoneOffsets(component, tzid));
  }
  for (const event of events) {
    for (const tzid of event.tzids) {
      if (tzid === 'UTC' || zones.has(tzid)) continue;
      try {
        const { block } = await historicalTimeZone(tzid);
        zones.set(tzid, ((offsets) => (at: number) => offsets.offsetAt(at))(blockOffsets(block, FIRST_RULE_YEAR)));
      } catch {
        zones.set(tzid, null);
      }
    }
  }
  return zones;
}

/** The parsed calendar: its jCal, and the library's object of it (for zone definitions and series). */
function parseCalendar(text: string): { root: JcalComponent; calendar: ICAL.Component } {
  let parsed: unknown;
  try {
    parsed = ICAL.parse(text.startsWith('\uFEFF') ? text.slice(1) : text);
  } catch {
    fail('ICS_INVALID');
  }
  if (!Array.isArray(parsed) || typeof parsed[0] !== 'string') fail('ICS_INVALID');
  const root = parsed as JcalComponent;
  if (root[0] !== 'vcalendar' || String(jcalValue(root, 'version')) !== '2.0') fail('ICS_INVALID');
  const calendar = new ICAL.Component(root);
  // The library looks a TZID up among all the calendar's components for every value that names
  // one and remembers only the zones it finds: a file naming zones it does not define would be
  // read in quadratic time.
  const lookUp = calendar.getTimeZoneByID.bind(calendar);
  const zonesById = new Map<string, ICAL.Timezone | null>();
  calendar.getTimeZoneByID = (tzid: string) => {
    if (!zonesById.has(tzid)) zonesById.set(tzid, lookUp(tzid));
    return zonesById.get(tzid) as ICAL.Timezone;
  };
  return { root, calendar };
}

/** Reads an iCalendar text into the preview of an import; the worker runs the same routine. */
export async function previewIcsImport(text: string, options: CalendarImportOptions): Promise<CalendarImportPreview> {
  if (typeof text !== 'string' || tooLarge(text)) fail('IMPORT_TOO_LARGE');
  const filterRange = readRange(options.startDate, options.endDateExclusive);
  const recurrenceRange = options.recurrenceRange === undefined
    ? null
    : readRange(options.recurrenceRange.startDate, options.recurrenceRange.endDateExclusive);
  const openRange = filterRange ?? recurrenceRange;
  const timeZone = validateTimeZone(options.timeZone);
  const { root, calendar } = parseCalendar(text);
  const events = root[2].filter((component) => component[0] === 'vevent').map(readEventLines);
  if (events.length > calendarImportLimits.events) fail('IMPORT_TOO_LARGE');
  const zones = await resolveZones(calendar, events);
  const builder = new PreviewBuilder({ ...options, timeZone }, zones, options.untitled ?? '');
  if (root[2].some((component) => component[0] !== 'vevent' && component[0] !== 'vtimezone')) builder.warn('otherComponents');
  const masters: IcsEventLines[] = [];
  const exceptionsByUid = new Map<string, IcsEventLines[]>();
  const uidOf = (event: IcsEventLines) => String(event.uid ?? '');
  for (const event of events) {
    if (event.recurrenceId === null) {
      masters.push(event);
      continue;
    }
    const uid = uidOf(event);
    const exceptions = exceptionsByUid.get(uid);
    if (exceptions === undefined) exceptionsByUid.set(uid, [event]);
    else exceptions.push(event);
  }
  const masterUids = new Set(masters.map(uidOf));
  for (const [uid, exceptions] of exceptionsByUid) {
    if (!masterUids.has(uid)) builder.preview.unsupported += exceptions.length;
  }
  for (const master of masters) {
    const added = builder.preview.records.length;
    try {
      importMaster(builder, calendar, master, exceptionsByUid.get(uidOf(master)) ?? [], filterRange, openRange);
    } catch (error) {
      if (error instanceof DomainError && error.code === 'ICS_TOO_MANY') throw error;
      builder.preview.records.length = added;
      builder.preview.unsupported += 1;
      builder.issue(builder.title(master), 'unsupported');
    }
  }
  return builder.preview;
}
