// Duplicate detection of imported events: a key of their content that ignores ids and zones.
import type { Record } from '../record/recordTypes';
import { epochSecondsOfInstantText } from '../time/civil';

function scheduleKey(record: Record): unknown[] {
  const { schedule } = record;
  switch (schedule.kind) {
    case 'timed':
      return ['timed', epochSecondsOfInstantText(schedule.start) * 1000, epochSecondsOfInstantText(schedule.end) * 1000];
    case 'allDay':
      return ['allDay', schedule.startDate, schedule.endDateExclusive];
    case 'date':
      return ['date', schedule.date];
    case 'none':
      return ['none'];
  }
}

/** The compact JSON text of [kind, title, body, location, schedule key, recurrence]. */
export function calendarImportKey(record: Record): string {
  return JSON.stringify([record.kind, record.title, record.body, record.location, scheduleKey(record), record.recurrence]);
}

/** The candidates, in order, whose key matches no existing record and no earlier candidate. */
export function uniqueCalendarImports(candidates: readonly Record[], existing: readonly Record[]): Record[] {
  const seen = new Set(existing.map(calendarImportKey));
  const unique: Record[] = [];
  for (const candidate of candidates) {
    const key = calendarImportKey(candidate);
    if (seen.has(key)) continue;
    seen.add(key);
    unique.push(candidate);
  }
  return unique;
}
