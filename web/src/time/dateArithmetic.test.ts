import { describe, expect, it } from 'vitest';
import { addDays, isoWeekday } from './dateArithmetic';
import { localDateOfInstantText } from './zonedTime';

describe('addDays', () => {
  it.each([
    ['2026-02-28', 1, '2026-03-01'],
    ['2024-02-28', 1, '2024-02-29'],
    ['2026-03-01', -1, '2026-02-28'],
    ['2026-12-31', 1, '2027-01-01'],
    ['2026-05-06', 0, '2026-05-06'],
    ['0001-01-02', -1, '0001-01-01'],
    ['9999-12-30', 1, '9999-12-31'],
    ['2016-01-04', 3_731, '2026-03-23'],
  ])('%s plus %i days is %s', (date, days, expected) => {
    expect(addDays(date, days)).toBe(expected);
  });

  it.each([
    ['0001-01-01', -1],
    ['9999-12-31', 1],
    ['2026-02-30', 1],
    ['2026-5-6', 1],
    ['2026-05-06', 0.5],
  ])('refuses %s plus %s days with INVALID_DATE', (date, days) => {
    expect(() => addDays(date, days)).toThrow(expect.objectContaining({ code: 'INVALID_DATE', field: 'date' }));
  });
});

describe('isoWeekday', () => {
  it.each([
    ['2026-05-04', 1],
    ['2026-05-06', 3],
    ['2026-05-10', 7],
    ['2000-01-01', 6],
    ['0001-01-01', 1],
  ])('%s is weekday %i', (date, weekday) => {
    expect(isoWeekday(date)).toBe(weekday);
  });
});

describe('localDateOfInstantText', () => {
  it.each([
    ['2026-05-09T15:59:59.999Z', 'Asia/Shanghai', '2026-05-09'],
    ['2026-05-09T16:00:00Z', 'Asia/Shanghai', '2026-05-10'],
    ['2026-05-10T03:59:59Z', 'America/New_York', '2026-05-09'],
    ['2026-09-06T04:00:00Z', 'America/Santiago', '2026-09-06'],
  ])('%s in %s falls on %s', (instant, zone, date) => {
    expect(localDateOfInstantText(instant, zone)).toBe(date);
  });
});
