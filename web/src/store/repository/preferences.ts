// The user's preferences, kept in the settings namespace "preferences", read leniently: every
// member that breaks its rule keeps its default.
import { normalizeCalendarDisplay, type CalendarDisplay } from '../../record';
import { validateTimeZone } from '../../time';
import { isIntegerInRange } from '../../record/checks';
import { isJsonObject, type JsonObject } from '../../record/objectKeys';

export interface Preferences {
  uiLocale: string;
  formatLocale: string;
  timeZone: string;
  hourCycle: 'h12' | 'h23';
  /** 0 for weeks beginning on Sunday, 1 for Monday. */
  weekStartsOn: 0 | 1;
  /** Always null; a region stored by older versions only sets the calendar-display defaults. */
  holidayRegion: null;
  calendarDisplay: CalendarDisplay;
  defaultDurationMinutes: number;
  defaultReminderMinutes: number | null;
  /** At most 5 distinct minute counts, in descending order. */
  defaultReminders: number[];
}

export const MAX_REMINDER_MINUTES = 40_320;
export const MAX_DEFAULT_REMINDERS = 5;

function systemTimeZone(): string {
  try {
    return validateTimeZone(new Intl.DateTimeFormat().resolvedOptions().timeZone);
  } catch {
    return 'UTC';
  }
}

function canonicalLocale(tag: unknown): string | null {
  if (typeof tag !== 'string') return null;
  try {
    return Intl.getCanonicalLocales(tag)[0] ?? null;
  } catch {
    return null;
  }
}

function isZone(value: unknown): value is string {
  try {
    validateTimeZone(value);
    return true;
  } catch {
    return false;
  }
}

/** The defaults, with the system's zone read now ("UTC" when it has none). */
export function defaultPreferences(): Preferences {
  return {
    uiLocale: 'zh-CN',
    formatLocale: 'zh-CN',
    timeZone: systemTimeZone(),
    hourCycle: 'h23',
    weekStartsOn: 1,
    holidayRegion: null,
    calendarDisplay: normalizeCalendarDisplay(null, null),
    defaultDurationMinutes: 60,
    defaultReminderMinutes: null,
    defaultReminders: [1440, 120, 60],
  };
}

/** A stored reminder list read as a selection: null when it breaks the rule. */
function reminderSelection(list: unknown[]): number[] | null {
  const text = list.join(',');
  if (text === '') return [];
  const entries = text.split(',');
  if (entries.length > MAX_DEFAULT_REMINDERS) return null;
  const minutes: number[] = [];
  for (const entry of entries) {
    if (!/^[0-9]+$/.test(entry)) return null;
    const value = Number(entry);
    if (value > MAX_REMINDER_MINUTES) return null;
    if (!minutes.includes(value)) minutes.push(value);
  }
  return minutes.sort((a, b) => b - a);
}

function own(object: JsonObject, member: string): unknown {
  return Object.prototype.hasOwnProperty.call(object, member) ? object[member] : undefined;
}

/**
 * A complete `Preferences` value from the settings value: its "preferences" namespace, or the
 * top-level members of settings saved before namespaces existed. Fails only for a malformed
 * stored calendar display.
 */
export function readPreferences(settings: unknown): Preferences {
  const preferences = defaultPreferences();
  if (!isJsonObject(settings)) return preferences;
  const nested = own(settings, 'preferences');
  const stored: JsonObject = isJsonObject(nested) ? nested : settings;

  preferences.calendarDisplay = normalizeCalendarDisplay(own(stored, 'calendarDisplay'), own(stored, 'holidayRegion'));
  const timeZone = own(stored, 'timeZone');
  if (isZone(timeZone)) preferences.timeZone = timeZone;
  const formatLocale = canonicalLocale(own(stored, 'formatLocale'));
  if (formatLocale !== null) preferences.formatLocale = formatLocale;

  const hourCycle = own(stored, 'hourCycle');
  if (hourCycle === 'h12' || hourCycle === 'h23') preferences.hourCycle = hourCycle;
  const weekStartsOn = own(stored, 'weekStartsOn');
  if (weekStartsOn === 0 || weekStartsOn === 1) preferences.weekStartsOn = weekStartsOn;
  const duration = own(stored, 'defaultDurationMinutes');
  if (isIntegerInRange(duration, 5, 1440)) preferences.defaultDurationMinutes = duration;
  const reminderMinutes = own(stored, 'defaultReminderMinutes');
  if (reminderMinutes === null || isIntegerInRange(reminderMinutes, 0, MAX_REMINDER_MINUTES)) {
    preferences.defaultReminderMinutes = reminderMinutes;
  }

  const reminders = own(stored, 'defaultReminders');
  if (Array.isArray(reminders)) {
    const selection = reminderSelection(reminders);
    if (selection !== null) preferences.defaultReminders = selection;
  } else if (preferences.defaultReminderMinutes !== null) {
    preferences.defaultReminders = [preferences.defaultReminderMinutes];
  }
  return preferences;
}
