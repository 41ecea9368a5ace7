import { describe, expect, it } from 'vitest';
import { dayNumber } from '../time/civil';
import { readOccurrenceQuery } from './occurrenceRange';
import type { Recurrence } from '../record/recordTypes';
import { EXPANSION_ITERATION_BUDGET, walkSeries, type StepResult } from './seriesWalk';

const FIRST_DAY = dayNumber(2026, 1, 1);
const FAR_RANGE = readOccurrenceQuery({ startDate: '2026-01-01', endDateExclusive: '9000-01-01' });

function walk(recurrence: Recurrence, result: (iteration: number) => StepResult): number {
  let iterations = 0;
  walkSeries(FIRST_DAY, recurrence, FAR_RANGE, 1, () => result(iterations++));
  return iterations;
}

describe('walkSeries iteration budget', () => {
  const daily: Recurrence = { frequency: 'daily', interval: 1, count: 1, until: null };

  it('counts skipped iterations against the budget', () => {
    expect(walk(daily, (n) => (n === EXPANSION_ITERATION_BUDGET - 1 ? 'counted' : 'skipped'))).toBe(EXPANSION_ITERATION_BUDGET);
    expect(() => walk(daily, () => 'skipped')).toThrow(expect.objectContaining({ code: 'EXPANSION_LIMIT', field: 'recurrence' }));
  });

  it('stops when a step reports the end', () => {
    expect(walk({ ...daily, count: null }, (n) => (n === 3 ? 'end' : 'counted'))).toBe(4);
  });

  it('stops two days past the range', () => {
    const range = readOccurrenceQuery({ startDate: '2026-01-01', endDateExclusive: '2026-01-05' });
    const days: number[] = [];
    walkSeries(FIRST_DAY, { ...daily, count: null }, range, 1, (day) => {
      days.push(day - FIRST_DAY);
      return 'counted';
    });
    expect(days).toEqual([0, 1, 2, 3, 4, 5]);
  });
});
