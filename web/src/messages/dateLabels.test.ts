import { describe, expect, it } from 'vitest';
import type { Schedule } from '../record';
import { formatDate, formatDateTime, formatTime, scheduleLabel } from './dateLabels';
import type { FormatPreferences } from '../time/formatPreferences';

const zones = ['Asia/Shanghai', 'Europe/Paris', 'America/New_York'] as const;

function preferences(timeZone: string, overrides: Partial<FormatPreferences> = {}): FormatPreferences {
  return { formatLocale: 'zh-CN', timeZone, hourCycle: 'h23', weekStartsOn: 1, ...overrides };
}

describe('formatDate', () => {
  it.each([...zones, 'Pacific/Kiritimati', 'Pacific/Pago_Pago'])('prints the date itself with the zone %s', (zone) => {
    expect(formatDate('2026-03-29', preferences(zone))).toBe('3月29日星期日');
  });

  it.each([
    ['zh-CN', undefined, '3月29日星期日'],
    ['zh-CN', { year: 'numeric', month: 'long' }, '2026年3月'],
    ['zh-CN', { weekday: 'short' }, '周日'],
    ['zh-CN', { weekday: 'narrow' }, '日'],
    ['zh-CN', { year: 'numeric', month: 'long', day: 'numeric' }, '2026年3月29日'],
    ['fr-FR', undefined, 'dimanche 29 mars'],
    ['en-GB', undefined, 'Sunday 29 March'],
  ] as const)('in %s with %j', (formatLocale, options, expected) => {
    expect(formatDate('2026-03-29', preferences('Europe/Paris', { formatLocale }), options)).toBe(expected);
  });

  it('prints years before 100 as they are', () => {
    expect(formatDate('0050-01-01', preferences('UTC'), { year: 'numeric' })).toBe('50年');
  });
});

describe('formatDateTime and formatTime', () => {
  it.each([
    ['Asia/Shanghai', 'h23', '2026年3月29日 09:30', '9:30'],
    ['Europe/Paris', 'h23', '2026年3月29日 03:30', '3:30'],
    ['America/New_York', 'h23', '2026年3月28日 21:30', '21:30'],
    ['Asia/Shanghai', 'h12', '2026/3/29 上午09:30', '上午9:30'],
    ['America/New_York', 'h12', '2026/3/28 下午09:30', '下午9:30'],
  ] as const)('read 2026-03-29T01:30:00Z in %s, %s', (zone, hourCycle, dateTime, time) => {
    const prefs = preferences(zone, { hourCycle });
    expect(formatDateTime('2026-03-29T01:30:00Z', prefs)).toBe(dateTime);
    expect(formatTime('2026-03-29T01:30:00Z', prefs)).toBe(time);
  });

  it('reads instants with a fraction', () => {
    expect(formatTime('2026-03-29T01:30:59.999999Z', preferences('Europe/Paris'))).toBe('3:30');
  });
});

describe('scheduleLabel', () => {
  const cases: [string, Schedule, string, string][] = [
    ['no date', { kind: 'none' }, 'Europe/Paris', '未设置日期'],
    ['a date', { kind: 'date', date: '2026-03-29' }, 'America/New_York', '2026年3月29日'],
    ['one all-day', { kind: 'allDay', startDate: '2026-03-29', endDateExclusive: '2026-03-30' }, 'Asia/Shanghai', '3月29日星期日 · 全天'],
    [
      'several all-day',
      { kind: 'allDay', startDate: '2026-03-29', endDateExclusive: '2026-04-01' },
      'America/New_York',
      '3月29日星期日 – 3月31日星期二 · 全天',
    ],
    [
      'timed over midnight',
      { kind: 'timed', start: '2026-03-10T15:00:00Z', end: '2026-03-10T17:00:00Z', timeZone: 'Asia/Shanghai' },
      'Asia/Shanghai',
      '2026年3月10日 23:00 – 2026年3月11日 01:00',
    ],
    [
      'timed read in the preferences zone',
      { kind: 'timed', start: '2026-03-10T15:00:00Z', end: '2026-03-10T17:00:00Z', timeZone: 'Asia/Shanghai' },
      'Europe/Paris',
      '2026年3月10日 16:00 – 2026年3月10日 18:00',
    ],
  ];
  it.each(cases)('%s', (_case, schedule, zone, expected) => {
    expect(scheduleLabel(schedule, preferences(zone))).toBe(expected);
  });
});
