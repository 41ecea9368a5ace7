// The reminder selection of the editor: "none", "custom" (rules the picker cannot show) or one
// to five distinct minute offsets before the start, in descending order, joined with ",".
import { DomainError } from '../../../errors/domainError';
import { googleReminderObstacles, toRecordV2, validateRecord, type Record, type ReminderChannel } from '../../../record';
import type { ReminderRule, RelativeReminderRule } from '../../../record';
import { translate } from '../../../messages';

export const MAX_REMINDER_CHOICES = 5;
export const MAX_REMINDER_OFFSET = 40_320;
export const defaultReminderMinutes: readonly number[] = Object.freeze([1440, 120, 60]);
export const REMINDER_REFERENCE_TIME = '09:00';

const DIGITS = /^[0-9]+$/;

function invalidSelection(): never {
  throw new DomainError('INVALID_INPUT', 'reminders.selection');
}

/** One typed offset: all decimal digits, a safe integer, at most 40320; null otherwise. */
export function reminderOffsetOf(text: string): number | null {
  if (!DIGITS.test(text)) return null;
  const value = Number(text);
  return Number.isSafeInteger(value) && value <= MAX_REMINDER_OFFSET ? value : null;
}

/** The minutes of a selection text, distinct and descending; "none" gives none. */
export function parseReminderSelection(selection: string): number[] {
  if (selection === 'none') return [];
  const parts = selection.split(',');
  if (parts.length > MAX_REMINDER_CHOICES) invalidSelection();
  const values = parts.map((part) => reminderOffsetOf(part) ?? invalidSelection());
  return [...new Set(values)].sort((a, b) => b - a);
}

/** The selection text of a list of minutes, checked, made distinct and sorted. */
export function formatReminderSelection(minutes: readonly number[]): string {
  if (minutes.length === 0) return 'none';
  return parseReminderSelection(minutes.map((value) => String(value)).join(',')).join(',');
}

function pickerRule(rule: ReminderRule): rule is RelativeReminderRule {
  return rule.kind === 'relative' && rule.repeat === null && rule.offsetMinutes <= 0 && rule.dateTime === REMINDER_REFERENCE_TIME;
}

function reminderRules(record: Record): readonly ReminderRule[] | null {
  return record.schemaVersion === 2 ? (record.experience.reminders?.rules ?? null) : null;
}

/** The selection text that shows a record's reminders. */
export function reminderSelectionOf(record: Record): string {
  const rules = reminderRules(record);
  if (rules !== null && rules.length > 0) {
    if (rules.length > MAX_REMINDER_CHOICES || !rules.every(pickerRule)) return 'custom';
    try {
      return formatReminderSelection(rules.map((rule) => -(rule as RelativeReminderRule).offsetMinutes));
    } catch {
      return 'custom';
    }
  }
  return record.reminderMinutes === null ? 'none' : String(record.reminderMinutes);
}

/** Whether kept ("custom") rules may go through the Google channel of a schedule of this kind. */
export function customRulesFitGoogle(record: Record | null, scheduleKind: Record['schedule']['kind']): boolean {
  const rules = record === null ? null : reminderRules(record);
  return rules !== null && googleReminderObstacles(rules, scheduleKind).length === 0;
}

/** Why kept rules stay on the local channel, naming each reason; null when they may go to Google. */
export function customRemindersLocalOnlyText(record: Record | null, scheduleKind: Record['schedule']['kind']): string | null {
  const rules = record === null ? null : reminderRules(record);
  if (rules === null) return null;
  const obstacles = googleReminderObstacles(rules, scheduleKind);
  if (obstacles.length === 0) return null;
  const reasons = obstacles.map((obstacle) => translate(`editor.customReminderReason.${obstacle}`)).join('；');
  return translate('editor.customRemindersLocalOnly', { reasons });
}

function raisedGeneration(generation: number, channelChanged: boolean): number {
  return channelChanged ? generation + 1 : generation;
}

/**
 * The record with the selection applied, validated. `previousChannel` is the channel the rules
 * were last stored with (the base record's); a change raises the generation of every rule.
 */
export function applyReminderSelection(
  record: Record,
  selection: string,
  timeZone: string,
  previousChannel: ReminderChannel = record.schemaVersion === 2 ? (record.experience.reminders?.channel ?? record.reminderChannel) : record.reminderChannel,
  newId: () => string = () => crypto.randomUUID(),
): Record {
  const rules = reminderRules(record);
  const channel = record.reminderChannel;
  const channelChanged = previousChannel !== channel;
  if (selection === 'custom') {
    if (rules === null || rules.length === 0 || record.schemaVersion !== 2) invalidSelection();
    const kept = rules.map((rule) => ({ ...rule, generation: raisedGeneration(rule.generation, channelChanged) }));
    return validateRecord({ ...record, experience: { ...record.experience, reminders: { channel, rules: kept } } });
  }
  const minutes = record.schedule.kind === 'none' ? [] : parseReminderSelection(selection);
  if ((rules === null || rules.length === 0) && minutes.length <= 1) {
    return validateRecord({ ...record, reminderMinutes: minutes[0] ?? null });
  }
  if (channel === 'google' && record.schedule.kind !== 'timed' && minutes.length > 0) {
    throw new DomainError('INVALID_INPUT', 'reminders.googleDate');
  }
  const existing = (rules ?? []).filter(pickerRule);
  const built = minutes.map((value): RelativeReminderRule => {
    const reused = existing.find((rule) => rule.offsetMinutes === -value);
    return {
      id: reused?.id ?? newId(),
      generation: reused === undefined ? 1 : raisedGeneration(reused.generation, channelChanged),
      kind: 'relative',
      offsetMinutes: -value,
      dateTime: REMINDER_REFERENCE_TIME,
      timeZone: reused?.timeZone ?? timeZone,
      ambiguousTime: reused?.ambiguousTime ?? 'earlier',
      nonexistentTime: 'skip',
      repeat: null,
    };
  });
  const raised = record.schemaVersion === 1 ? toRecordV2({ ...record, reminderMinutes: null }) : record;
  if (raised.schemaVersion !== 2) invalidSelection();
  const reminders = built.length === 0 ? null : { channel, rules: built };
  return validateRecord({ ...raised, reminderMinutes: null, experience: { ...raised.experience, reminders } });
}

/** The label of one offset: at the start, whole days, whole hours or minutes before. */
export function reminderOffsetLabel(minutes: number): string {
  if (minutes === 0) return translate('editor.atTime');
  if (minutes % 1440 === 0) return translate('editor.daysBefore', { count: minutes / 1440 });
  if (minutes % 60 === 0) return translate('editor.hoursBefore', { count: minutes / 60 });
  return translate('editor.minutesBefore', { minutes });
}

/** The picker's choices: the defaults and the selected values, descending. */
export function reminderChoices(selected: readonly number[]): number[] {
  return [...new Set([...defaultReminderMinutes, ...selected])].sort((a, b) => b - a);
}

/** The selection after ticking or unticking one value; a sixth value is refused (unchanged). */
export function toggleReminder(selection: string, value: number): string {
  const current = selection === 'custom' ? [] : parseReminderSelection(selection);
  if (current.includes(value)) return formatReminderSelection(current.filter((item) => item !== value));
  if (current.length >= MAX_REMINDER_CHOICES) return selection;
  return formatReminderSelection([...current, value]);
}

/** The selection after adding a typed offset, or null when the text or the count refuses it. */
export function addReminder(selection: string, text: string): string | null {
  const value = reminderOffsetOf(text.trim());
  if (value === null) return null;
  const current = selection === 'custom' ? [] : parseReminderSelection(selection);
  if (current.includes(value)) return formatReminderSelection(current);
  if (current.length >= MAX_REMINDER_CHOICES) return null;
  return formatReminderSelection([...current, value]);
}
