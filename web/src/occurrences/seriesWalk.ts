// The walk over the candidate dates of a simple series, within a fixed iteration budget.
import { civilFromDayNumber, daysInMonth, dayNumber, dayNumberOfDateText, LAST_DAY_NUMBER } from '../time/civil';
import { DomainError } from '../errors/domainError';
import type { OccurrenceRange } from './occurrenceRange';
import type { Recurrence } from '../record/recordTypes';

/** Iterations one expansion may take, skipped ones included, before it gives up. */
export const EXPANSION_ITERATION_BUDGET = 10_000;

/** What one candidate date of a series gave: an occurrence, nothing (it is not counted), or the end. */
export type StepResult = 'counted' | 'skipped' | 'end';

/**
 * Visits the candidate dates of a simple series from its first local date. `occur`
 * is called with the candidate's day number, its index in the series and its
 * ordinal (null once the walk skipped ahead); the walk stops at the series end, at
 * `until`, two days past the range, or when the calendar runs out.
 */
export function walkSeries(
  firstDay: number,
  recurrence: Recurrence,
  range: OccurrenceRange,
  lookbackDays: number,
  occur: (day: number, index: number, ordinal: number | null) => StepResult,
): void {
  const first = civilFromDayNumber(firstDay);
  const firstMonth = first.year * 12 + (first.month - 1);
  const step = recurrence.frequency === 'weekly' ? 7 * recurrence.interval : recurrence.interval;
  const untilDay = recurrence.until === null ? null : dayNumberOfDateText(recurrence.until);
  const stopDay = range.endDay + 2;
  const startIndex = recurrence.count === null ? skipAheadIndex() : 0;
  let position = 0;

  for (let iteration = 0; iteration < EXPANSION_ITERATION_BUDGET; iteration += 1) {
    const index = startIndex + iteration;
    let day: number;
    if (recurrence.frequency === 'monthly') {
      const month = firstMonth + index * recurrence.interval;
      const year = Math.floor(month / 12);
      const monthOfYear = (month % 12) + 1;
      if (year > 9999) return;
      if (first.day > daysInMonth(year, monthOfYear)) continue;
      day = dayNumber(year, monthOfYear, first.day);
    } else {
      day = firstDay + index * step;
    }
    if (day > LAST_DAY_NUMBER || (untilDay !== null && day > untilDay) || day >= stopDay) return;
    const result = occur(day, index, startIndex === 0 ? position + 1 : null);
    if (result === 'end') return;
    if (result === 'skipped') continue;
    position += 1;
    if (recurrence.count !== null && position === recurrence.count) return;
  }
  throw new DomainError('EXPANSION_LIMIT', 'recurrence');

  // Without a count, start just before the range so an old open series costs what the range costs.
  function skipAheadIndex(): number {
    const lookbackStart = range.startDay - (lookbackDays + 2);
    let steps: number;
    if (recurrence.frequency === 'monthly') {
      const target = civilFromDayNumber(lookbackStart);
      steps = Math.floor((target.year * 12 + (target.month - 1) - firstMonth) / recurrence.interval);
    } else {
      steps = Math.floor((lookbackStart - firstDay) / step);
    }
    return Math.max(0, steps - 1);
  }
}
