import { describe, expect, it } from 'vitest';
import { addMonths, stepPeriod } from './periodStep';

describe('stepPeriod', () => {
  it.each([
    ['2026-01-31', 'month', 1, '2026-02-28'],
    ['2028-01-31', 'month', 1, '2028-02-29'],
    ['2026-03-31', 'month', -1, '2026-02-28'],
    ['2026-12-15', 'month', 1, '2027-01-15'],
    ['2026-01-15', 'month', -1, '2025-12-15'],
    ['2100-01-29', 'month', 1, '2100-02-28'],
    ['2000-03-30', 'month', -1, '2000-02-29'],
    ['2026-03-28', 'week', 1, '2026-04-04'],
    ['2026-03-01', 'agenda', -1, '2026-02-28'],
  ] as const)('%s in %s by %i is %s', (date, view, direction, expected) => {
    expect(stepPeriod(date, view, direction)).toBe(expected);
  });

  it('keeps four-digit years', () => {
    expect(addMonths('0001-02-01', -1)).toBe('0001-01-01');
    expect(addMonths('9999-11-30', 1)).toBe('9999-12-30');
  });
});
