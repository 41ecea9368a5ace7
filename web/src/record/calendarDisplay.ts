// The switches of the calendar layers, read from the stored settings.
import { DomainError } from '../errors/domainError';
import { isJsonObject, type JsonObject } from './objectKeys';

/** The switches of the calendar layers: lunar dates, public holidays, school holidays. */
export interface CalendarDisplay {
  lunar: boolean;
  china: boolean;
  france: boolean;
  chinaWorkdays: boolean;
  franceRegion: 'metropole' | 'alsace-moselle';
  franceSchool?: boolean;
  schoolCalendarIds?: string[];
}

export const MAX_SCHOOL_CALENDARS = 16;
const SCHOOL_CALENDAR_ID = /^[a-z][a-z0-9-]{0,63}$/;

function ownMember(object: JsonObject, member: string): unknown {
  return Object.prototype.hasOwnProperty.call(object, member) ? object[member] : undefined;
}

function storedBoolean(object: JsonObject, member: string, fallback: boolean): boolean {
  const value = ownMember(object, member);
  return typeof value === 'boolean' ? value : fallback;
}

function readSchoolCalendarIds(value: unknown): string[] {
  const field = 'calendarDisplay.schoolCalendarIds';
  if (!Array.isArray(value) || value.length > MAX_SCHOOL_CALENDARS) throw new DomainError('INVALID_INPUT', field);
  for (const id of value) {
    if (typeof id !== 'string' || !SCHOOL_CALENDAR_ID.test(id)) throw new DomainError('INVALID_INPUT', field);
  }
  if (new Set(value).size !== value.length) throw new DomainError('INVALID_INPUT', field);
  return [...(value as string[])];
}

/**
 * A complete `CalendarDisplay` from whatever is stored. Missing or mistyped switches take
 * their defaults, the holiday switches from the legacy holiday region ("CN" or "FR"); only
 * a malformed `franceSchool` or `schoolCalendarIds` is refused.
 */
export function normalizeCalendarDisplay(stored: unknown, holidayRegion: unknown): CalendarDisplay {
  const object: JsonObject = isJsonObject(stored) ? stored : {};
  const franceSchool = ownMember(object, 'franceSchool');
  if (franceSchool !== undefined && typeof franceSchool !== 'boolean') {
    throw new DomainError('INVALID_INPUT', 'calendarDisplay.franceSchool');
  }
  const storedIds = ownMember(object, 'schoolCalendarIds');
  const schoolCalendarIds = storedIds === undefined ? undefined : readSchoolCalendarIds(storedIds);

  const display: CalendarDisplay = {
    lunar: ownMember(object, 'lunar') === true,
    china: storedBoolean(object, 'china', holidayRegion === 'CN'),
    france: storedBoolean(object, 'france', holidayRegion === 'FR'),
    chinaWorkdays: storedBoolean(object, 'chinaWorkdays', true),
    franceRegion: ownMember(object, 'franceRegion') === 'alsace-moselle' ? 'alsace-moselle' : 'metropole',
  };
  if (franceSchool !== undefined) display.franceSchool = franceSchool;
  if (schoolCalendarIds !== undefined) display.schoolCalendarIds = schoolCalendarIds;
  return display;
}
