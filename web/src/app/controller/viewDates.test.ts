import { expect, test } from 'vitest';
import { addDays } from '../../time';
import { monthGridDays, weekDays } from '../../occurrences';
import { clampViewDate, FIRST_VIEW_DATE, isViewDate, LAST_VIEW_DATE } from './viewDates';

test.each([0, 1])('every grid, week and next day of the ends can be computed (week start %i)', (weekStartsOn) => {
  for (const date of [FIRST_VIEW_DATE, LAST_VIEW_DATE]) {
    expect(monthGridDays(date, { weekStartsOn })).toHaveLength(42);
    expect(weekDays(date, { weekStartsOn })).toHaveLength(7);
    expect(addDays(date, 1)).toMatch(/^\d{4}-/);
  }
});

test('just outside the ends, a grid cannot be computed for one of the week starts', () => {
  expect(() => monthGridDays('0001-01-31', { weekStartsOn: 0 })).toThrow();
  expect(() => monthGridDays('9999-12-01', { weekStartsOn: 1 })).toThrow();
});

test.each([
  ['0001-01-01', FIRST_VIEW_DATE],
  ['0001-01-31', FIRST_VIEW_DATE],
  ['0001-02-01', '0001-02-01'],
  ['2026-05-01', '2026-05-01'],
  ['9999-11-30', '9999-11-30'],
  ['9999-12-01', LAST_VIEW_DATE],
  ['9999-12-31', LAST_VIEW_DATE],
])('%s is shown as %s', (date, shown) => {
  expect(clampViewDate(date)).toBe(shown);
  expect(isViewDate(date)).toBe(date === shown);
});
