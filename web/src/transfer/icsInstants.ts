// Instants and schedules read from calendar events under strict rules: a local time must name
// the instant the file's zone definition gives it, in a zone the platform knows.
import { Temporal } from 'temporal-polyfill';
import { DomainError } from '../errors/domainError';
import type { AllDaySchedule, TimedSchedule } from '../record/recordTypes';
import { dayNumber, epochSecondsOfInstantText, instantText, SECONDS_PER_DAY } from '../time/civil';
import { validateDate } from '../time/date';
import { localDateTimeCandidates } from '../time/localDateTime';
import { validateTimeZone } from '../time/timeZone';
import { type IcsNode, type IcsProperty, propertiesNamed } from './icsTree';
import { type BlockOffsets, wallClockReadings } from './vtimezoneOffsets';

/** The offsets a file's zone definitions give, by TZID. */
export interface IcsZoneOffsets {
  offsetsOf(tzid: string): BlockOffsets;
}

const DATE = /^(\d{4})(\d{2})(\d{2})$/;
const DATE_TIME = /^(\d{4})(\d{2})(\d{2})T(\d{2})(\d{2})(\d{2})(Z?)$/;
/** A duration of weeks, or of days and a time part. */
const DURATION = /^([+-]?)P(?:(\d+)W|(?:(\d+)D)?(?:T(?:(\d+)H)?(?:(\d+)M)?(?:(\d+)S)?)?)$/;

function refuse(field: string): never {
  throw new DomainError('INVALID_RECURRENCE', field);
}

/** The value text of a content line as written: what follows the first colon outside quoted parameter values. */
export function rawIcsValue(property: IcsProperty): string {
  let quoted = false;
  for (let index = 0; index < property.raw.length; index += 1) {
    const character = property.raw[index];
    if (character === '"') quoted = !quoted;
    else if (character === ':' && !quoted) return property.raw.slice(index + 1);
  }
  return '';
}

/** The TZID parameter of a content line; null without one. */
export function icsTzid(property: IcsProperty): string | null {
  const tzid = (property.jcal[1] as { tzid?: unknown }).tzid;
  return typeof tzid === 'string' ? tzid : null;
}

/** The parser's type of a content line's value ("date", "date-time", "text", ...). */
export function icsValueType(property: IcsProperty): string {
  return String(property.jcal[2]);
}

/** The zone a date-time names: its TZID, "UTC" for a UTC time, null for a floating one. */
export function icsZoneName(property: IcsProperty): string | null {
  return icsTzid(property) ?? (rawIcsValue(property).endsWith('Z') ? 'UTC' : null);
}

/** True when each comma-separated value of a content line is a date (or date-time) as RFC 5545 writes it. */
export function isIcsDateValue(value: string, type: 'date' | 'date-time'): boolean {
  const pattern = type === 'date' ? DATE : DATE_TIME;
  return value.split(',').every((part) => pattern.test(part));
}

/** True when a value is an RFC 5545 duration. */
export function isIcsDuration(value: string): boolean {
  const match = DURATION.exec(value);
  return match !== null && match.slice(2).some((part) => part !== undefined);
}

function wallClock(value: string): { local: string; match: RegExpExecArray } {
  const match = DATE_TIME.exec(value);
  if (match === null) refuse('ics.propertyParameters');
  return { local: `${match[1]}-${match[2]}-${match[3]}T${match[4]}:${match[5]}:${match[6]}`, match };
}

/**
 * The instant of a date-time line. Its zone (TZID, or UTC) must be an IANA zone the platform
 * knows, and the file's zone definition must give the wall-clock time an instant that is one
 * of the instants that time has in that zone ("ics.timeZoneMismatch"); the earlier of a
 * fold's two is answered, as RFC 5545 reads a repeated local time.
 */
export function readIcsInstant(property: IcsProperty, zones: IcsZoneOffsets): string {
  const zone = icsZoneName(property);
  if (zone === null) throw new DomainError('INVALID_TIME_ZONE', 'ics.timeZone');
  validateTimeZone(zone, 'ics.timeZone');
  const { local, match } = wallClock(rawIcsValue(property));
  const candidates = localDateTimeCandidates(local, zone);
  let defined: number | undefined;
  if (match[7] === 'Z') {
    defined = epochSecondsOfInstantText(`${local}Z`);
  } else {
    const [year, month, day, hour, minute, second] = match.slice(1, 7).map(Number);
    const wall = dayNumber(year, month, day) * SECONDS_PER_DAY + hour * 3600 + minute * 60 + second;
    const offsets = zones.offsetsOf(icsTzid(property) as string);
    [defined] = wallClockReadings(wall, (epochSeconds) => offsets.offsetAt(epochSeconds));
  }
  if (defined === undefined || !candidates.includes(instantText(defined))) refuse('ics.timeZoneMismatch');
  return candidates[0];
}

/** The date of a date line. */
export function readIcsDate(property: IcsProperty): string {
  const match = DATE.exec(rawIcsValue(property));
  if (match === null) refuse('ics.propertyParameters');
  return validateDate(`${match[1]}-${match[2]}-${match[3]}`, 'ics.date');
}

/** A duration's whole days (weeks as seven) and its exact seconds, signed. */
function durationParts(value: string): { days: number; seconds: number } {
  const match = DURATION.exec(value);
  if (match === null || !match.slice(2).some((part) => part !== undefined)) refuse('ics.propertyParameters');
  const sign = match[1] === '-' ? -1 : 1;
  const number = (index: number) => Number(match[index] ?? 0);
  return { days: sign * (number(2) * 7 + number(3)), seconds: sign * (number(4) * 3600 + number(5) * 60 + number(6)) };
}

function first(component: IcsNode, name: string): IcsProperty | undefined {
  return propertiesNamed(component, name)[0];
}

/**
 * The schedule of an event: a date start with a date end ("allDay"), a date-time start with a
 * date-time end ("timed", in the zone X-TESSAVORIN-TIMEZONE names, else in the start's);
 * starts and ends of other types fail with "ics.endType". The end is DTEND, or the start
 * moved by DURATION (days in the zone's calendar, the time part exactly); without either an
 * all-day event lasts one day.
 */
export function readIcsSchedule(component: IcsNode, zones: IcsZoneOffsets): AllDaySchedule | TimedSchedule {
  const start = first(component, 'DTSTART');
  if (start === undefined) refuse('ics.start');
  const end = first(component, 'DTEND');
  const duration = first(component, 'DURATION');
  const type = icsValueType(start);
  if (end !== undefined && icsValueType(end) !== type) refuse('ics.endType');
  const length = duration === undefined ? null : durationParts(rawIcsValue(duration));
  if (type === 'date') {
    const startDate = readIcsDate(start);
    if (end !== undefined) return { kind: 'allDay', startDate, endDateExclusive: readIcsDate(end) };
    if (length !== null && length.seconds !== 0) refuse('ics.endType');
    const endDate = Temporal.PlainDate.from(startDate).add({ days: length?.days ?? 1 }).toString();
    return { kind: 'allDay', startDate, endDateExclusive: validateDate(endDate, 'ics.date') };
  }
  if (type !== 'date-time') refuse('ics.endType');
  const marked = first(component, 'X-TESSAVORIN-TIMEZONE');
  const timeZone = marked !== undefined ? validateTimeZone(String(marked.jcal[3] ?? ''), 'ics.timeZone') : icsZoneName(start);
  if (timeZone === null) throw new DomainError('INVALID_TIME_ZONE', 'ics.timeZone');
  const startInstant = readIcsInstant(start, zones);
  let endInstant: string;
  if (end !== undefined) {
    endInstant = readIcsInstant(end, zones);
  } else {
    const moved = Temporal.Instant.from(startInstant).toZonedDateTimeISO(validateTimeZone(timeZone, 'ics.timeZone'))
      .add({ days: length?.days ?? 0 }).add({ seconds: length?.seconds ?? 0 });
    endInstant = instantText(moved.epochMilliseconds / 1000);
  }
  return { kind: 'timed', start: startInstant, end: endInstant, timeZone };
}
