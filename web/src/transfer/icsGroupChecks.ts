// The shape an event group of a lossless calendar file must have before it is read: known
// properties only, typed values, no parameters but TZID on date-times, one master.
import { DomainError } from '../errors/domainError';
import type { IcsFileZones } from './icsFileZones';
import { usedTzids } from './icsFileZones';
import { icsTzid, icsValueType, isIcsDateValue, isIcsDuration, rawIcsValue } from './icsInstants';
import type { IcsNode, IcsProperty } from './icsTree';

/** The value types each allowed property may have. */
const TYPES: ReadonlyMap<string, readonly string[]> = new Map([
  ['UID', ['text']], ['SUMMARY', ['text']], ['DESCRIPTION', ['text']], ['LOCATION', ['text']], ['STATUS', ['text']],
  ['DTSTAMP', ['date-time']], ['CREATED', ['date-time']], ['LAST-MODIFIED', ['date-time']],
  ['DTSTART', ['date', 'date-time']], ['DTEND', ['date', 'date-time']], ['RECURRENCE-ID', ['date', 'date-time']],
  ['RDATE', ['date', 'date-time']], ['EXDATE', ['date', 'date-time']],
  ['RRULE', ['recur']], ['DURATION', ['duration']], ['SEQUENCE', ['integer']],
  ['X-TESSAVORIN-RECORD-V3', ['unknown', 'text']], ['X-TESSAVORIN-TIMEZONE', ['unknown', 'text']],
]);

/** Properties that may occur more than once in one event. */
const REPEATABLE = new Set(['RDATE', 'EXDATE']);
/** Properties whose date-time values may carry a TZID. */
const ZONED = new Set(['DTSTART', 'DTEND', 'RECURRENCE-ID', 'RDATE', 'EXDATE']);

function refuse(field: string): never {
  throw new DomainError('INVALID_RECURRENCE', field);
}

/** The first value of a text property; '' when absent. */
export function icsText(component: IcsNode, name: string): string {
  const property = component.properties.find((candidate) => candidate.name === name);
  const value = property?.jcal[3];
  return typeof value === 'string' ? value : '';
}

function wellTyped(property: IcsProperty): boolean {
  const type = icsValueType(property);
  if (!(TYPES.get(property.name) as readonly string[]).includes(type)) return false;
  const parameters = Object.keys(property.jcal[1] as object);
  const value = rawIcsValue(property);
  const zoned = icsTzid(property) !== null;
  if (parameters.length > (zoned ? 1 : 0) || (zoned && (!ZONED.has(property.name) || type !== 'date-time' || value.includes('Z')))) return false;
  switch (type) {
    case 'date':
    case 'date-time':
      return isIcsDateValue(value, type) && (REPEATABLE.has(property.name) || !value.includes(','));
    case 'duration':
      return isIcsDuration(value);
    case 'integer':
      return /^[+-]?\d{1,10}$/.test(value);
    default:
      return true;
  }
}

function checkComponent(component: IcsNode): void {
  const names = component.properties.map((property) => property.name);
  if (names.includes('DTEND') && names.includes('DURATION')) refuse('ics.endAndDuration');
  if (!component.properties.every(wellTyped)) refuse('ics.propertyParameters');
  const once = names.filter((name) => !REPEATABLE.has(name));
  if (new Set(once).size !== once.length) refuse('ics.duplicateProperty');
}

/**
 * Checks a UID group in order: its zones ("ics.timeZoneDefinition" or the lookup's error),
 * its properties ("ics.unsupportedProperties"), each event's lines ("ics.endAndDuration",
 * "ics.propertyParameters", "ics.duplicateProperty") and one master ("ics.master"). Answers
 * the master and the other events.
 */
export async function checkIcsGroup(uid: string, events: readonly IcsNode[], zones: IcsFileZones): Promise<{ master: IcsNode; exceptions: IcsNode[] }> {
  for (const tzid of usedTzids(events)) await zones.checkDefinition(tzid);
  const known = events.every((event) => event.components.length === 0 && event.properties.every((property) => TYPES.has(property.name)));
  if (uid === '' || !known) refuse('ics.unsupportedProperties');
  events.forEach(checkComponent);
  const masters = events.filter((event) => !event.properties.some((property) => property.name === 'RECURRENCE-ID'));
  if (masters.length !== 1) refuse('ics.master');
  return { master: masters[0], exceptions: events.filter((event) => event !== masters[0]) };
}
