import { describe, expect, test } from 'vitest';
import { isWellFormedLanguageTag, parseBackupSettings, parseCalendarDisplay } from './backupSettings';

const display = { lunar: true, china: false, france: true, chinaWorkdays: true, franceRegion: 'metropole' };
const settings = { uiLocale: 'zh-CN', formatLocale: 'zh-Hans-CN', timeZone: 'Asia/Shanghai', weekStartsOn: 1, holidayRegion: null };

function refusal(run: () => unknown): { code: string; field?: string } {
  try {
    run();
  } catch (error) {
    const { code, field } = error as { code: string; field?: string };
    return { code, field };
  }
  throw new Error('expected a refusal');
}

describe('parseBackupSettings', () => {
  test('null is null; members come back in their fixed order, the tag as given', () => {
    expect(parseBackupSettings(null)).toBeNull();
    const parsed = parseBackupSettings({ hourCycle: 'h12', calendarDisplay: display, ...settings, formatLocale: 'EN-us' });
    expect(Object.keys(parsed ?? {})).toEqual(['uiLocale', 'formatLocale', 'timeZone', 'calendarDisplay', 'hourCycle', 'weekStartsOn', 'holidayRegion']);
    expect(parsed).toMatchObject({ formatLocale: 'EN-us', holidayRegion: null });
  });

  test.each([
    ['an extra member', { ...settings, defaultDurationMinutes: 60 }, 'INVALID_INPUT', 'settings'],
    ['a missing member', { ...settings, weekStartsOn: undefined }, 'INVALID_INPUT', 'settings'],
    ['another interface language', { ...settings, uiLocale: 'de' }, 'INVALID_INPUT', 'settings'],
    ['a malformed language tag', { ...settings, formatLocale: 'zh_CN' }, 'INVALID_INPUT', 'settings.formatLocale'],
    ['a language tag of 101 characters', { ...settings, formatLocale: `en-x-${'abcdefgh-'.repeat(10)}abcdef` }, 'INVALID_INPUT', 'settings.formatLocale'],
    ['an unknown zone', { ...settings, timeZone: 'Mars/Olympus' }, 'INVALID_TIME_ZONE', 'timeZone'],
    ['hour cycle h24', { ...settings, hourCycle: 'h24' }, 'INVALID_INPUT', 'settings'],
    ['week start 7', { ...settings, weekStartsOn: 7 }, 'INVALID_INPUT', 'settings'],
    ['week start -1', { ...settings, weekStartsOn: -1 }, 'INVALID_INPUT', 'settings'],
    ['week start 1.5', { ...settings, weekStartsOn: 1.5 }, 'INVALID_INPUT', 'settings'],
    ['a lower-case region', { ...settings, holidayRegion: 'cn' }, 'INVALID_INPUT', 'settings'],
    ['four characters after the hyphen', { ...settings, holidayRegion: 'FR-ABCD' }, 'INVALID_INPUT', 'settings'],
    ['a display without chinaWorkdays', { ...settings, calendarDisplay: { ...display, chinaWorkdays: undefined } }, 'INVALID_INPUT', 'settings.calendarDisplay'],
    ['a list', [settings], 'INVALID_INPUT', 'settings'],
  ])('%s is refused', (_name, value, code, field) => {
    expect(refusal(() => parseBackupSettings(JSON.parse(JSON.stringify(value))))).toEqual({ code, field });
  });

  test.each(['CN', 'FR-75', 'FR-A1B', 'US-CA'])('holiday region %s passes', (holidayRegion) => {
    expect(parseBackupSettings({ ...settings, holidayRegion })?.holidayRegion).toBe(holidayRegion);
  });

  test('week starts 0 and 6 pass; a language tag of 100 characters passes', () => {
    expect(parseBackupSettings({ ...settings, weekStartsOn: 0 })?.weekStartsOn).toBe(0);
    expect(parseBackupSettings({ ...settings, weekStartsOn: 6 })?.weekStartsOn).toBe(6);
    const tag = `en-x-${'abcdefgh-'.repeat(10)}abcde`;
    expect(tag).toHaveLength(100);
    expect(parseBackupSettings({ ...settings, formatLocale: tag })?.formatLocale).toBe(tag);
  });
});

describe('parseCalendarDisplay', () => {
  test('optional members only when present; the id list is a copy', () => {
    const ids = ['fr-zone-a', 'b'];
    const parsed = parseCalendarDisplay({ ...display, franceSchool: false, schoolCalendarIds: ids }, 'f');
    expect(parsed).toEqual({ ...display, franceSchool: false, schoolCalendarIds: ids });
    expect(parsed.schoolCalendarIds).not.toBe(ids);
    expect(Object.keys(parseCalendarDisplay(display, 'f'))).toEqual(['lunar', 'china', 'france', 'chinaWorkdays', 'franceRegion']);
  });

  const sixteen = Array.from({ length: 16 }, (_, index) => `c${index}`);
  test.each([
    ['17 school calendars', { ...display, schoolCalendarIds: [...sixteen, 'c16'] }],
    ['a repeated school calendar', { ...display, schoolCalendarIds: ['a', 'a'] }],
    ['a school calendar of 65 characters', { ...display, schoolCalendarIds: [`a${'b'.repeat(64)}`] }],
    ['a school calendar starting with a digit', { ...display, schoolCalendarIds: ['1a'] }],
    ['another region', { ...display, franceRegion: 'corse' }],
    ['a switch given as text', { ...display, lunar: 'true' }],
  ])('%s is refused with the caller\'s field', (_name, value) => {
    expect(refusal(() => parseCalendarDisplay(value, 'experience.calendarDisplay'))).toEqual({ code: 'INVALID_INPUT', field: 'experience.calendarDisplay' });
  });

  test('16 school calendars and an id of 64 characters pass', () => {
    expect(parseCalendarDisplay({ ...display, schoolCalendarIds: sixteen }, 'f').schoolCalendarIds).toHaveLength(16);
    expect(parseCalendarDisplay({ ...display, schoolCalendarIds: [`a${'b'.repeat(63)}`] }, 'f').schoolCalendarIds).toHaveLength(1);
  });
});

test.each([
  ['zh-CN', true], ['zh-Hans-CN', true], ['en', true], ['de-CH-1996', true], ['sl-rozaj-biske', true], ['x-private', true],
  ['i-klingon', true], ['en-GB-oed', true], ['en-a-bbb-x-a-ccc', true], ['es-419', true], ['zh-yue-HK', true],
  ['', false], ['zh_CN', false], ['en-', false], ['-en', false], ['a', false], ['en-US-', false], ['toolonglanguage', false],
  ['en-x', false], ['de-419-DE', false], ['1en', false], ['en--US', false],
])('language tag %j is well formed: %s', (tag, wellFormed) => {
  expect(isWellFormedLanguageTag(tag)).toBe(wellFormed);
});
