import { describe, expect, it } from 'vitest';
import { createRecord, validateRecord, type Record } from '../../../record';
import { eventRecord } from '../../../record/testRecords';
import '../../../messages';
import {
  addReminder,
  applyReminderSelection,
  customRemindersLocalOnlyText,
  customRulesFitGoogle,
  formatReminderSelection,
  parseReminderSelection,
  reminderOffsetLabel,
  reminderSelectionOf,
  toggleReminder,
} from './reminderSelection';

const ids = () => {
  let n = 0;
  return () => `00000000-0000-4000-8000-${String(++n).padStart(12, '0')}`;
};

function failureField(run: () => unknown): string | undefined {
  try {
    run();
  } catch (error) {
    return (error as { field?: string }).field;
  }
  throw new Error('expected a failure');
}

describe('reminder selection text', () => {
  it.each([
    ['none', []],
    ['60,1440,120', [1440, 120, 60]],
    ['60,60', [60]],
    ['0', [0]],
    ['40320', [40320]],
  ])('%s reads as %j', (text, minutes) => {
    expect(parseReminderSelection(text)).toEqual(minutes);
  });

  it.each(['40321', '1.5', '-5', '', '1,2,3,4,5,6', ' 60', '9007199254740993'])('%j is refused with reminders.selection', (text) => {
    expect(failureField(() => parseReminderSelection(text))).toBe('reminders.selection');
  });

  it('formats distinct, descending', () => {
    expect(formatReminderSelection([60, 1440, 120, 60])).toBe('1440,120,60');
    expect(formatReminderSelection([])).toBe('none');
  });

  it('toggling a sixth value changes nothing; adding a selected value is accepted', () => {
    const five = '1440,120,60,30,10';
    expect(toggleReminder(five, 5)).toBe(five);
    expect(toggleReminder(five, 30)).toBe('1440,120,60,10');
    expect(addReminder(five, '30')).toBe(five);
    expect(addReminder(five, '45')).toBeNull();
    expect(addReminder('none', '40321')).toBeNull();
    expect(addReminder('none', '1.5')).toBeNull();
    expect(addReminder('custom', '15')).toBe('15');
  });

  it.each([
    [0, '开始时'],
    [1440, '1天前'],
    [2880, '2天前'],
    [120, '2小时前'],
    [90, '提前 90 分钟'],
  ])('%i minutes are labelled %s', (minutes, label) => {
    expect(reminderOffsetLabel(minutes)).toBe(label);
  });
});

describe('applying a selection', () => {
  const event = validateRecord(eventRecord());

  it('one reminder stays schema 1, two raise to schema 2 at 09:00, back to one stays 2', () => {
    const one = applyReminderSelection(event, '60', 'Asia/Shanghai');
    expect(one.schemaVersion).toBe(1);
    expect(one.reminderMinutes).toBe(60);
    const two = applyReminderSelection(one, '120,60', 'Asia/Shanghai', 'local', ids());
    expect(two.schemaVersion).toBe(2);
    expect(two.reminderMinutes).toBeNull();
    const rules = two.schemaVersion === 2 ? two.experience.reminders?.rules : undefined;
    expect(rules?.map((rule) => [rule.kind, rule.kind === 'relative' && rule.offsetMinutes, rule.kind === 'relative' && rule.dateTime])).toEqual([
      ['relative', -120, '09:00'],
      ['relative', -60, '09:00'],
    ]);
    const back = applyReminderSelection(two, '60', 'Asia/Shanghai', 'local', ids());
    expect(back.schemaVersion).toBe(2);
    expect(back.schemaVersion === 2 && back.experience.reminders?.rules.map((rule) => rule.id)).toEqual([rules?.[1].id]);
    expect(reminderSelectionOf(back)).toBe('60');
    expect(reminderSelectionOf(two)).toBe('120,60');
  });

  it('a date schedule on the Google channel refuses several reminders but takes one', () => {
    const milestone = createRecord(
      { id: event.id, kind: 'milestone', title: 'M', schedule: { kind: 'date', date: '2026-03-10' }, google: { enabled: true, includeBody: false, includeLocation: false }, reminderChannel: 'google' },
      '2026-01-01T00:00:00Z',
    );
    expect(failureField(() => applyReminderSelection(milestone, '1440,60', 'Asia/Shanghai'))).toBe('reminders.googleDate');
    expect(applyReminderSelection(milestone, '60', 'Asia/Shanghai').reminderMinutes).toBe(60);
  });

  it('kept rules follow a channel change with raised generations', () => {
    const two = applyReminderSelection(event, '120,60', 'Asia/Shanghai', 'local', ids());
    const custom: Record = validateRecord({
      ...two,
      experience: two.schemaVersion === 2 ? { ...two.experience, reminders: { channel: 'local', rules: two.experience.reminders!.rules.map((rule) => ({ ...rule, dateTime: '08:00' })) } } : undefined,
    });
    expect(reminderSelectionOf(custom)).toBe('custom');
    const google = applyReminderSelection({ ...custom, reminderChannel: 'google' } as Record, 'custom', 'Asia/Shanghai', 'local');
    expect(google.schemaVersion === 2 && google.experience.reminders?.channel).toBe('google');
    expect(google.schemaVersion === 2 && google.experience.reminders?.rules.map((rule) => rule.generation)).toEqual([2, 2]);
    expect(failureField(() => applyReminderSelection(event, 'custom', 'Asia/Shanghai'))).toBe('reminders.selection');
  });
});

describe('why kept rules stay on the local channel', () => {
  const event = validateRecord(eventRecord());
  const withRules = (changes: { [member: string]: unknown }[]): Record => {
    const two = applyReminderSelection(event, '120,60', 'Asia/Shanghai', 'local', ids());
    const rules = two.schemaVersion === 2 ? two.experience.reminders!.rules : [];
    const changed = changes.map((change, index) => ({ ...rules[index % rules.length], id: `10000000-0000-4000-8000-${String(index).padStart(12, '0')}`, ...change }));
    return validateRecord({ ...two, experience: two.schemaVersion === 2 ? { ...two.experience, reminders: { channel: 'local', rules: changed } } : undefined });
  };

  it.each<[string, Record | null, Record['schedule']['kind'], string | null]>([
    ['rules Google takes', withRules([{ dateTime: '08:00' }, {}]), 'timed', null],
    ['no record', null, 'timed', null],
    ['a record without rules', event, 'timed', null],
    ['seven rules', withRules(Array.from({ length: 7 }, (_, index) => ({ offsetMinutes: -index }))), 'timed', '保留的提醒只能用本机提醒，因为 Google 日历不接受：超过5个提醒。'],
    ['a repeating rule on an all-day schedule', withRules([{ repeat: { everyMinutes: 5, count: 3 } }]), 'allDay', '保留的提醒只能用本机提醒，因为 Google 日历不接受：重复响铃的提醒；全天或仅日期日程上的这些提醒。'],
    ['a rule after the start', withRules([{ offsetMinutes: 30 }]), 'timed', '保留的提醒只能用本机提醒，因为 Google 日历不接受：开始之后的提醒。'],
  ])('%s', (_name, record, scheduleKind, text) => {
    expect(customRemindersLocalOnlyText(record, scheduleKind)).toBe(text);
    expect(customRulesFitGoogle(record, scheduleKind)).toBe(text === null && record !== null && record.schemaVersion === 2);
  });
});
