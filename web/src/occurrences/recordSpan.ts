// The part of a record that decides which days it can touch, remembered per record
// object (a replaced record is a new object and is read again).

import type { Record } from '../record';
import { addDays } from '../time';
import { epochMillisecondsOfInstant } from '../time/instantMilliseconds';

export type RecordSpan =
  | { readonly kind: 'series' }
  | { readonly kind: 'dates'; readonly from: string; readonly to: string }
  | { readonly kind: 'instants'; readonly start: number; readonly end: number };

const seriesSpan: RecordSpan = { kind: 'series' };
const spans = new WeakMap<Record, RecordSpan | null>();

function computeSpan(record: Record): RecordSpan | null {
  const schedule = record.schedule;
  if (schedule.kind === 'none' || record.deletedAt !== null || record.status === 'archived') return null;
  if (record.recurrence !== null && schedule.kind !== 'date') return seriesSpan;
  switch (schedule.kind) {
    case 'date':
      return { kind: 'dates', from: schedule.date, to: addDays(schedule.date, 1) };
    case 'allDay':
      return { kind: 'dates', from: schedule.startDate, to: schedule.endDateExclusive };
    case 'timed':
      return {
        kind: 'instants',
        start: epochMillisecondsOfInstant(schedule.start),
        end: epochMillisecondsOfInstant(schedule.end),
      };
  }
}

/**
 * Nothing for a record that never appears on a day; `series` for a repeating record or
 * one that cannot be read; else its dates (end exclusive) or its instants (epoch ms).
 */
export function recordSpan(record: Record): RecordSpan | null {
  const known = spans.get(record);
  if (known !== undefined) return known;
  let span: RecordSpan | null;
  try {
    span = computeSpan(record);
  } catch {
    span = seriesSpan;
  }
  spans.set(record, span);
  return span;
}
