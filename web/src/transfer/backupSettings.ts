// The display preferences a JSON backup carries, and its calendar-layer switches.
import { validateTimeZone } from '../time';
import { type CalendarDisplay } from '../record';
import { flag, knownObject, oneOf, present, refuse, integerFrom } from './settingsRules';

/** The preferences a backup carries, members in this order. */
export interface BackupSettings {
  uiLocale: 'zh-CN' | 'en' | 'fr';
  formatLocale: string;
  timeZone: string;
  calendarDisplay?: CalendarDisplay;
  hourCycle?: 'h12' | 'h23';
  weekStartsOn: number;
  holidayRegion: string | null;
}

export const MAX_LOCALE_TAG_LENGTH = 100;
export const MAX_SCHOOL_CALENDAR_IDS = 16;

const schoolCalendarId = /^[a-z][a-z0-9-]{0,63}$/;
const holidayRegionPattern = /^[A-Z]{2}(?:-[A-Z0-9]{1,3})?$/;

// RFC 5646: langtag, private use alone, or one of the grandfathered tags (any letter case).
const langtag =
  '(?:[a-z]{2,3}(?:-[a-z]{3}){0,3}|[a-z]{4}|[a-z]{5,8})' +
  '(?:-[a-z]{4})?' +
  '(?:-(?:[a-z]{2}|[0-9]{3}))?' +
  '(?:-(?:[a-z0-9]{5,8}|[0-9][a-z0-9]{3}))*' +
  '(?:-[0-9a-wy-z](?:-[a-z0-9]{2,8})+)*' +
  '(?:-x(?:-[a-z0-9]{1,8})+)?';
const privateUse = 'x(?:-[a-z0-9]{1,8})+';
const grandfathered =
  'en-gb-oed|i-ami|i-bnn|i-default|i-enochian|i-hak|i-klingon|i-lux|i-mingo|i-navajo|i-pwn|i-tao|i-tay|i-tsu|' +
  'sgn-be-fr|sgn-be-nl|sgn-ch-de|art-lojban|cel-gaulish|no-bok|no-nyn|zh-guoyu|zh-hakka|zh-min|zh-min-nan|zh-xiang';
const languageTagPattern = new RegExp(`^(?:${langtag}|${privateUse}|${grandfathered})$`, 'i');

/** One well-formed BCP 47 language tag (RFC 5646 syntax; the subtags are not looked up). */
export function isWellFormedLanguageTag(value: unknown): value is string {
  return typeof value === 'string' && value.length <= MAX_LOCALE_TAG_LENGTH && languageTagPattern.test(value);
}

const displayMembers = ['lunar', 'china', 'france', 'chinaWorkdays', 'franceRegion', 'franceSchool', 'schoolCalendarIds'] as const;

/** The calendar-layer switches, all refusals with `field`. */
export function parseCalendarDisplay(value: unknown, field: string): CalendarDisplay {
  const object = knownObject(value, displayMembers, field);
  const display: CalendarDisplay = {
    lunar: flag(object.lunar, field),
    china: flag(object.china, field),
    france: flag(object.france, field),
    chinaWorkdays: flag(object.chinaWorkdays, field),
    franceRegion: oneOf(object.franceRegion, ['metropole', 'alsace-moselle'] as const, field),
  };
  if (present(object, 'franceSchool')) display.franceSchool = flag(object.franceSchool, field);
  if (present(object, 'schoolCalendarIds')) {
    const ids = object.schoolCalendarIds;
    if (!Array.isArray(ids) || ids.length > MAX_SCHOOL_CALENDAR_IDS) refuse(field);
    for (const id of ids) if (typeof id !== 'string' || !schoolCalendarId.test(id)) refuse(field);
    if (new Set(ids).size !== ids.length) refuse(field);
    display.schoolCalendarIds = [...(ids as string[])];
  }
  return display;
}

const settingsMembers = ['uiLocale', 'formatLocale', 'timeZone', 'hourCycle', 'weekStartsOn', 'holidayRegion', 'calendarDisplay'] as const;

/** The display preferences of a backup, or null for null. */
export function parseBackupSettings(value: unknown): BackupSettings | null {
  if (value === null) return null;
  const field = 'settings';
  const object = knownObject(value, settingsMembers, field);
  const uiLocale = oneOf(object.uiLocale, ['zh-CN', 'en', 'fr'] as const, field);
  if (!isWellFormedLanguageTag(object.formatLocale)) refuse('settings.formatLocale');
  const formatLocale = object.formatLocale;
  const timeZone = validateTimeZone(object.timeZone, 'timeZone');
  const hourCycle = present(object, 'hourCycle') ? oneOf(object.hourCycle, ['h12', 'h23'] as const, field) : undefined;
  const weekStartsOn = integerFrom(object.weekStartsOn, 0, 6, field);
  const region = object.holidayRegion;
  if (region !== null && (typeof region !== 'string' || !holidayRegionPattern.test(region))) refuse(field);
  const calendarDisplay = present(object, 'calendarDisplay') ? parseCalendarDisplay(object.calendarDisplay, 'settings.calendarDisplay') : undefined;

  const settings: BackupSettings = { uiLocale, formatLocale, timeZone } as BackupSettings;
  if (calendarDisplay !== undefined) settings.calendarDisplay = calendarDisplay;
  if (hourCycle !== undefined) settings.hourCycle = hourCycle;
  settings.weekStartsOn = weekStartsOn;
  settings.holidayRegion = region as string | null;
  return settings;
}
