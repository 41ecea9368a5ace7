import { describe, expect, it } from 'vitest';
import { addDays } from '../time';
import { monthGridDays, todayDate, weekDays } from './calendarDates';

const monday = { weekStartsOn: 1 };
const sunday = { weekStartsOn: 0 };

describe('todayDate', () => {
  it.each([
    ['Asia/Shanghai', '2026-03-10T02:30:00Z', '2026-03-10'],
    ['Europe/Paris', '2026-03-10T02:30:00Z', '2026-03-10'],
    ['America/New_York', '2026-03-10T02:30:00Z', '2026-03-09'],
    ['Asia/Shanghai', '2026-03-10T16:00:00Z', '2026-03-11'],
    ['Europe/Paris', '2026-03-29T22:30:00Z', '2026-03-30'],
    ['America/New_York', '2026-11-01T04:30:00Z', '2026-11-01'],
  ])('in %s at %s is %s', (timeZone, now, expected) => {
    expect(todayDate({ timeZone }, Date.parse(now))).toBe(expected);
  });
});

describe('addDays', () => {
  it.each([
    ['2026-03-10', 1, '2026-03-11'],
    ['2026-02-28', 1, '2026-03-01'],
    ['2028-02-28', 1, '2028-02-29'],
    ['2026-12-31', 1, '2027-01-01'],
    ['2026-03-01', -1, '2026-02-28'],
    ['2026-03-10', 0, '2026-03-10'],
    ['2026-01-01', -365, '2025-01-01'],
  ])('%s + %i is %s', (date, days, expected) => {
    expect(addDays(date, days)).toBe(expected);
  });
});

describe('monthGridDays', () => {
  it.each([
    ['2026-02-01', monday, '2026-01-26', '2026-03-08'],
    ['2026-02-17', monday, '2026-01-26', '2026-03-08'],
    ['2026-02-28', sunday, '2026-02-01', '2026-03-14'],
    ['2026-03-31', monday, '2026-02-23', '2026-04-05'],
    ['2026-06-15', monday, '2026-06-01', '2026-07-12'],
  ])('for %s runs over six weeks', (date, preferences, first, last) => {
    const days = monthGridDays(date, preferences);
    expect(days).toHaveLength(42);
    expect([days[0], days[41]]).toEqual([first, last]);
    expect(days[1]).toBe(addDays(first, 1));
  });
});

describe('weekDays', () => {
  it.each([
    ['2026-03-15', monday, '2026-03-09', '2026-03-15'],
    ['2026-03-15', sunday, '2026-03-15', '2026-03-21'],
    ['2026-03-11', monday, '2026-03-09', '2026-03-15'],
    ['2026-03-11', sunday, '2026-03-08', '2026-03-14'],
    ['2026-01-01', monday, '2025-12-29', '2026-01-04'],
  ])('of %s', (date, preferences, first, last) => {
    const days = weekDays(date, preferences);
    expect(days).toHaveLength(7);
    expect([days[0], days[6]]).toEqual([first, last]);
  });
});
