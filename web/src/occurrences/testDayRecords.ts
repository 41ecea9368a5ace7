// Records for the day-list tests.

import { createRecord, type NewRecordFields, type Record } from '../record';

let counter = 0;

export function testRecord(fields: Partial<NewRecordFields> & Pick<NewRecordFields, 'schedule'>): Record {
  counter += 1;
  const id = `00000000-0000-4000-8000-${String(counter).padStart(12, '0')}`;
  return createRecord({ id, kind: 'event', title: `record ${counter}`, ...fields }, '2026-01-01T00:00:00Z');
}

export const timed = (start: string, end: string, timeZone = 'UTC') => ({ kind: 'timed', start, end, timeZone }) as const;
export const allDay = (startDate: string, endDateExclusive: string) => ({ kind: 'allDay', startDate, endDateExclusive }) as const;
export const onDate = (date: string) => ({ kind: 'date', date }) as const;
