import { describe, expect, it } from 'vitest';
import { defaultPreferences } from '../../../store';
import {
  defaultReminderSelection,
  durationOptions,
  formatLocaleOptions,
  hourCycleFrom,
  settingsTabs,
  showsUpdateCard,
  tabAfterKey,
  weekStartFrom,
  withDefaultReminders,
  type SettingsTab,
} from './settingsForm';

describe('tab keys', () => {
  it.each<[SettingsTab, string, SettingsTab | null]>([
    ['accounts', 'ArrowRight', 'backup'],
    ['backup', 'ArrowRight', 'general'],
    ['general', 'ArrowLeft', 'backup'],
    ['accounts', 'ArrowLeft', 'general'],
    ['accounts', 'Home', 'general'],
    ['accounts', 'End', 'backup'],
    ['general', 'Home', 'general'],
    ['accounts', 'ArrowDown', null],
    ['accounts', 'Tab', null],
  ])('%s + %s gives %s', (current, key, next) => {
    expect(tabAfterKey(current, key)).toBe(next);
  });

  it('orders the tabs general, accounts, backup', () => {
    expect(settingsTabs).toEqual(['general', 'accounts', 'backup']);
  });
});

describe('format locale options', () => {
  it('offers the three locales, each by its name', () => {
    expect(formatLocaleOptions('fr-FR')).toEqual([
      { value: 'zh-CN', label: '中国大陆' },
      { value: 'fr-FR', label: '法国' },
      { value: 'en-GB', label: '英国' },
    ]);
  });

  it('adds a stored locale that is none of them as a fourth option labelled with its tag', () => {
    const options = formatLocaleOptions('de-DE');
    expect(options).toHaveLength(4);
    expect(options[3]).toEqual({ value: 'de-DE', label: 'de-DE' });
  });
});

describe('duration options', () => {
  const values = (stored: number) => durationOptions(stored).map((option) => option.value);

  it('offers 15 to 120 minutes, labelled with the count', () => {
    expect(values(60)).toEqual(['15', '30', '60', '90', '120']);
    expect(durationOptions(90)[3].label).toBe('90 分钟');
  });

  it.each([
    [45, ['15', '30', '45', '60', '90', '120']],
    [5, ['5', '15', '30', '60', '90', '120']],
    [1440, ['15', '30', '60', '90', '120', '1440']],
  ])('offers a stored %i minutes in its place by length', (stored, expected) => {
    expect(values(stored)).toEqual(expected);
  });
});

describe('default reminders', () => {
  const prefs = defaultPreferences();

  it('reads the stored list as the picker text', () => {
    expect(defaultReminderSelection({ defaultReminders: [1440, 120, 60] })).toBe('1440,120,60');
    expect(defaultReminderSelection({ defaultReminders: [] })).toBe('none');
    expect(defaultReminderSelection({ defaultReminders: [1, 2, 3, 4, 5, 6] })).toBe('none');
  });

  it.each<[string, number[], number | null]>([
    ['30', [30], 30],
    ['0', [0], 0],
    ['30,10', [30, 10], null],
    ['10,30,30', [30, 10], null],
    ['none', [], null],
  ])('%s stores %j and %s as the single default', (selection, list, single) => {
    const next = withDefaultReminders(prefs, selection);
    expect(next.defaultReminders).toEqual(list);
    expect(next.defaultReminderMinutes).toBe(single);
    expect(next.timeZone).toBe(prefs.timeZone);
  });

  it('refuses a selection beyond the rule', () => {
    expect(() => withDefaultReminders(prefs, '1,2,3,4,5,6')).toThrow('INVALID_INPUT');
    expect(() => withDefaultReminders(prefs, '40321')).toThrow('INVALID_INPUT');
  });
});

describe('select values', () => {
  it('reads the week start and the hour cycle', () => {
    expect([weekStartFrom('0'), weekStartFrom('1')]).toEqual([0, 1]);
    expect([hourCycleFrom('h12'), hourCycleFrom('h23')]).toEqual(['h12', 'h23']);
  });
});

describe('the update card', () => {
  it.each([
    ['windows', true],
    ['android', true],
    ['macos', true],
    ['ios', true],
    ['linux', false],
    ['browser', false],
  ])('on %s: %s', (platform, shown) => {
    expect(showsUpdateCard(platform)).toBe(shown);
  });
});
