// The settings screen's pure parts: its tabs and their keys, the option lists of the preferences
// form, and the preferences the form's choices give.
import { translate } from '../../../messages';
import type { Preferences } from '../../../store';
import { formatReminderSelection, parseReminderSelection } from '../editor/reminderSelection';

export const settingsTabs = ['general', 'accounts', 'backup'] as const;
export type SettingsTab = (typeof settingsTabs)[number];

/** The tab the screen opens on. */
export const initialSettingsTab: SettingsTab = 'accounts';

/**
 * The tab a key moves to from `current`: Left and Right step cyclically, Home and End jump to the
 * first and last; null for any other key.
 */
export function tabAfterKey(current: SettingsTab, key: string): SettingsTab | null {
  const index = settingsTabs.indexOf(current);
  const count = settingsTabs.length;
  if (key === 'ArrowLeft') return settingsTabs[(index + count - 1) % count];
  if (key === 'ArrowRight') return settingsTabs[(index + 1) % count];
  if (key === 'Home') return settingsTabs[0];
  if (key === 'End') return settingsTabs[count - 1];
  return null;
}

export interface FormOption {
  readonly value: string;
  readonly label: string;
}

const offeredLocales: readonly (readonly [string, string])[] = [
  ['zh-CN', 'settingsPage.zhCN'],
  ['fr-FR', 'settingsPage.frFR'],
  ['en-GB', 'settingsPage.enGB'],
];

/** The format locales offered, and the stored one labelled with its tag when it is none of them. */
export function formatLocaleOptions(stored: string): FormOption[] {
  const options = offeredLocales.map(([value, key]) => ({ value, label: translate(key) }));
  return offeredLocales.some(([value]) => value === stored) ? options : [...options, { value: stored, label: stored }];
}

export const durationChoices: readonly number[] = Object.freeze([15, 30, 60, 90, 120]);

/**
 * The default durations offered, in minutes: the usual choices and, in its place by length, the
 * stored duration when it is none of them, so the select always shows what a save would write.
 */
export function durationOptions(stored: number): FormOption[] {
  const values = durationChoices.includes(stored) ? [...durationChoices] : [...durationChoices, stored].sort((a, b) => a - b);
  return values.map((minutes) => ({ value: String(minutes), label: translate('entryDefaults.minutes_other', { count: minutes }) }));
}

/** The picker text of the default reminders; "none" for an empty list or one the picker cannot show. */
export function defaultReminderSelection(prefs: Pick<Preferences, 'defaultReminders'>): string {
  try {
    return formatReminderSelection(prefs.defaultReminders);
  } catch {
    return 'none';
  }
}

/**
 * The preferences with the picker's selection as default reminders: the list, and its single
 * value as `defaultReminderMinutes` when there is exactly one (else null). Fails for a selection
 * that breaks the rule (more than five values, or one beyond 40,320 minutes).
 */
export function withDefaultReminders(prefs: Preferences, selection: string): Preferences {
  const minutes = parseReminderSelection(selection);
  return { ...prefs, defaultReminders: minutes, defaultReminderMinutes: minutes.length === 1 ? minutes[0] : null };
}

/** The week start a select value names: "0" is Sunday, anything else Monday. */
export function weekStartFrom(value: string): Preferences['weekStartsOn'] {
  return value === '0' ? 0 : 1;
}

/** The hour cycle a select value names: "h12", else "h23". */
export function hourCycleFrom(value: string): Preferences['hourCycle'] {
  return value === 'h12' ? 'h12' : 'h23';
}

const updatingPlatforms: readonly string[] = ['windows', 'android', 'macos', 'ios'];

/** Whether the general tab shows the in-app update card: on the platforms that update in place. */
export function showsUpdateCard(platform: string): boolean {
  return updatingPlatforms.includes(platform);
}
