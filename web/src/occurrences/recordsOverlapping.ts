// A quick pre-filter of the records that may reach a range of days.

import { startOfLocalDay } from '../time';
import { type Record } from '../record';
import { recordSpan } from './recordSpan';

/**
 * The records whose span may reach the days from `from` up to `to` (exclusive) in the
 * zone; all of them when the range's instants cannot be computed. Never throws.
 */
export function recordsOverlapping<R extends Record>(records: readonly R[], from: string, to: string, timeZone: string): R[] {
  let rangeStart: number;
  let rangeEnd: number;
  try {
    rangeStart = startOfLocalDay(from, timeZone) * 1000;
    rangeEnd = startOfLocalDay(to, timeZone) * 1000;
  } catch {
    return [...records];
  }
  return records.filter((record) => {
    const span = recordSpan(record);
    if (span === null) return false;
    switch (span.kind) {
      case 'series':
        return true;
      case 'dates':
        return span.from < to && span.to > from;
      case 'instants':
        return span.start < rangeEnd && span.end > rangeStart;
    }
  });
}
