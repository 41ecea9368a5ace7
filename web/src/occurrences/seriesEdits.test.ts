import { describe, expect, it } from 'vitest';
import type { Record, Schedule } from '../record/recordTypes';
import { validateRecord } from '../record/record';
import { scheduleAnchor, scheduleStartDate } from '../record/scheduleAnchor';
import { occurrenceAsRecord, splitSeries } from './seriesEdits';
import { eventRecord, failure, RECORD_ID } from '../record/testRecords';

const EDITED_AT = '2026-04-01T12:00:00Z';

function idSource(): () => string {
  let next = 0;
  return () => `00000000-0000-4000-8000-${String((next += 1)).padStart(12, '0')}`;
}

/** Weekly on Mondays at 09:00 in Shanghai from 2 March 2026. */
function weekly(recurrence: object, changes: object = {}): Record {
  return validateRecord(eventRecord({ recurrence: { frequency: 'weekly', interval: 1, until: null, ...recurrence }, ...changes }));
}

/** The timed schedule of the n-th weekly occurrence. */
function nth(n: number): Schedule {
  const start = Date.UTC(2026, 2, 2, 1) + (n - 1) * 7 * 86_400_000;
  const text = (ms: number) => new Date(ms).toISOString().replace('.000Z', 'Z');
  return { kind: 'timed', start: text(start), end: text(start + 3_600_000), timeZone: 'Asia/Shanghai' };
}

function edit(record: Record, changes: object = {}): Record {
  return validateRecord({ ...record, title: '改期', updatedAt: EDITED_AT, ...changes });
}

describe('scheduleStartDate and scheduleAnchor', () => {
  it.each<[Schedule, string, string]>([
    [{ kind: 'date', date: '2026-05-01' }, '2026-05-01', '2026-05-01'],
    [{ kind: 'allDay', startDate: '2026-05-01', endDateExclusive: '2026-05-03' }, '2026-05-01', '2026-05-01'],
    [{ kind: 'timed', start: '2026-05-01T17:00:00Z', end: '2026-05-01T18:00:00Z', timeZone: 'Asia/Shanghai' }, '2026-05-02', '2026-05-01T17:00:00Z'],
  ])('%j starts on %s with anchor %s', (schedule, date, anchor) => {
    expect(scheduleStartDate(schedule)).toBe(date);
    expect(scheduleAnchor(schedule)).toBe(anchor);
  });

  it('refuses a schedule without a date', () => {
    expect(failure(() => scheduleStartDate({ kind: 'none' }))).toEqual({ code: 'INVALID_RECURRENCE' });
  });
});

describe('occurrenceAsRecord', () => {
  const series = weekly({ count: 10 });

  it('opens "following" at the fourth occurrence with what is left of the count', () => {
    const opened = occurrenceAsRecord(series, nth(4), 'following');
    expect(opened.schedule).toEqual(nth(4));
    expect(opened.recurrence).toMatchObject({ count: 7 });
    expect(opened.id).toBe(series.id);
  });

  it('opens "one" without recurrence and leaves "all" and single records alone', () => {
    expect(occurrenceAsRecord(series, nth(4), 'one')).toMatchObject({ schedule: nth(4), recurrence: null });
    expect(occurrenceAsRecord(series, nth(4), 'all')).toBe(series);
    const single = validateRecord(eventRecord());
    expect(occurrenceAsRecord(single, nth(3), 'one')).toBe(single);
  });

  it('keeps an open series open', () => {
    expect(occurrenceAsRecord(weekly({ count: null }), nth(40), 'following').recurrence).toMatchObject({ count: null, until: null });
  });

  it('answers VERSION_CONFLICT when the schedule is no occurrence any more', () => {
    const moved = { ...nth(4), start: '2026-03-23T02:00:00Z', end: '2026-03-23T03:00:00Z' };
    expect(failure(() => occurrenceAsRecord(series, moved, 'one'))).toEqual({ code: 'VERSION_CONFLICT' });
    expect(failure(() => occurrenceAsRecord(series, nth(11), 'following'))).toEqual({ code: 'VERSION_CONFLICT' });
  });
});

describe('splitSeries', () => {
  const series = weekly({ count: 10 }, { reminderMinutes: 15 });

  it('"following" at the fourth occurrence: the series keeps three, a new series starts there', () => {
    const edited = edit(occurrenceAsRecord(series, nth(4), 'following'));
    const [cut, started, ...rest] = splitSeries(series, nth(4), edited, 'following', idSource());
    expect(rest).toEqual([]);
    expect(cut).toMatchObject({ id: RECORD_ID, recurrence: { count: 3 }, updatedAt: EDITED_AT, title: series.title, schedule: series.schedule });
    expect(started).toMatchObject({
      id: '00000000-0000-4000-8000-000000000001',
      recurrence: { count: 7 },
      schedule: nth(4),
      title: '改期',
      createdAt: EDITED_AT,
      updatedAt: EDITED_AT,
    });
  });

  it('"one" at the fourth occurrence: cut series, a single record, the rest from the fifth', () => {
    const edited = edit(occurrenceAsRecord(series, nth(4), 'one'), { reminderMinutes: 30 });
    const [cut, single, rest] = splitSeries(series, nth(4), edited, 'one', idSource());
    expect(cut).toMatchObject({ id: RECORD_ID, recurrence: { count: 3 } });
    expect(single).toMatchObject({ id: '00000000-0000-4000-8000-000000000001', recurrence: null, reminderMinutes: 30, schedule: nth(4) });
    expect(rest).toMatchObject({
      id: '00000000-0000-4000-8000-000000000002',
      title: series.title,
      schedule: nth(5),
      recurrence: { frequency: 'weekly', count: 6 },
      reminderMinutes: 15,
      createdAt: EDITED_AT,
    });
  });

  it('"one" at the first occurrence keeps the series id on the single record', () => {
    const edited = edit(occurrenceAsRecord(series, nth(1), 'one'));
    const records = splitSeries(series, nth(1), edited, 'one', idSource());
    expect(records.map((record) => [record.id, record.schedule, record.recurrence?.count ?? null])).toEqual([
      [RECORD_ID, nth(1), null],
      ['00000000-0000-4000-8000-000000000001', nth(2), 9],
    ]);
  });

  it('"one" at the last occurrence leaves no rest', () => {
    const edited = edit(occurrenceAsRecord(series, nth(10), 'one'));
    const records = splitSeries(series, nth(10), edited, 'one', idSource());
    expect(records.map((record) => record.recurrence?.count ?? null)).toEqual([9, null]);
  });

  it('"all" gives the edited record under the series id', () => {
    const edited = edit(series, { id: '00000000-0000-4000-8000-000000000009' });
    expect(splitSeries(series, nth(4), edited, 'all', idSource())).toEqual([{ ...edited, id: RECORD_ID }]);
  });

  it('cuts an open series the day before the occurrence and keeps the rest open', () => {
    const open = weekly({ count: null });
    const edited = edit(occurrenceAsRecord(open, nth(6), 'one'));
    const [cut, , rest] = splitSeries(open, nth(6), edited, 'one', idSource());
    expect(cut.recurrence).toEqual({ frequency: 'weekly', interval: 1, count: null, until: '2026-04-05' });
    expect(rest).toMatchObject({ schedule: nth(7), recurrence: { count: null, until: null } });
  });

  it('continues a monthly series on the 31st in March after an edit of 31 January', () => {
    const monthly = validateRecord(
      eventRecord({
        schedule: { kind: 'allDay', startDate: '2026-01-31', endDateExclusive: '2026-02-01' },
        recurrence: { frequency: 'monthly', interval: 1, count: null, until: null },
      }),
    );
    const occurrence: Schedule = { kind: 'allDay', startDate: '2026-01-31', endDateExclusive: '2026-02-01' };
    const records = splitSeries(monthly, occurrence, edit(occurrenceAsRecord(monthly, occurrence, 'one')), 'one', idSource());
    expect(records[1].schedule).toEqual({ kind: 'allDay', startDate: '2026-03-31', endDateExclusive: '2026-04-01' });
  });

  it('answers VERSION_CONFLICT "occurrence" for a schedule outside the series', () => {
    const edited = edit(occurrenceAsRecord(series, nth(4), 'one'));
    expect(failure(() => splitSeries(series, nth(12), edited, 'one', idSource()))).toEqual({ code: 'VERSION_CONFLICT', field: 'occurrence' });
  });
});
