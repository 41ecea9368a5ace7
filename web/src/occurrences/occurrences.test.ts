import { describe, expect, it } from 'vitest';
import type { OccurrenceQuery } from './occurrenceRange';
import { expandOccurrences } from './occurrences';
import { eventRecord, NOW, RECORD_ID } from '../record/testRecords';

type Frequency = 'daily' | 'weekly' | 'monthly';

function recurrence(frequency: Frequency, interval: number, count: number | null, until: string | null = null) {
  return { frequency, interval, count, until };
}

function timedSeries(zone: string, start: string, minutes: number, rule: ReturnType<typeof recurrence> | null) {
  const end = new Date(Date.parse(start) + minutes * 60_000).toISOString().replace('.000Z', 'Z');
  return eventRecord({ schedule: { kind: 'timed', start, end, timeZone: zone }, recurrence: rule });
}

function allDaySeries(startDate: string, endDateExclusive: string, rule: ReturnType<typeof recurrence> | null, changes = {}) {
  return eventRecord({ schedule: { kind: 'allDay', startDate, endDateExclusive }, recurrence: rule, ...changes });
}

const WIDE: OccurrenceQuery = { startDate: '2020-01-01', endDateExclusive: '2040-01-01' };

function starts(record: unknown, query: OccurrenceQuery = WIDE): string[] {
  return expandOccurrences(record, query).map((occurrence) =>
    occurrence.schedule.kind === 'timed' ? occurrence.schedule.start : occurrence.key.slice(RECORD_ID.length + 1),
  );
}

// Expected instants computed independently with Python's zoneinfo: wall time on each date,
// the earlier reading in a fold, no occurrence (and no count) in a gap.
describe('timed series across daylight-saving changes', () => {
  const cases: ReadonlyArray<readonly [string, string, string, Frequency, number, number, readonly string[]]> = [
    ['Paris daily 02:30 over the spring gap', 'Europe/Paris', '2026-03-27T01:30:00Z', 'daily', 1, 5,
      ['2026-03-27T01:30:00Z', '2026-03-28T01:30:00Z', '2026-03-30T00:30:00Z', '2026-03-31T00:30:00Z', '2026-04-01T00:30:00Z']],
    ['Paris daily 02:30 over the autumn fold', 'Europe/Paris', '2026-10-23T00:30:00Z', 'daily', 1, 5,
      ['2026-10-23T00:30:00Z', '2026-10-24T00:30:00Z', '2026-10-25T00:30:00Z', '2026-10-26T01:30:00Z', '2026-10-27T01:30:00Z']],
    ['New York weekly 02:30 over the spring gap', 'America/New_York', '2026-03-01T07:30:00Z', 'weekly', 1, 5,
      ['2026-03-01T07:30:00Z', '2026-03-15T06:30:00Z', '2026-03-22T06:30:00Z', '2026-03-29T06:30:00Z', '2026-04-05T06:30:00Z']],
    ['New York weekly 01:30 over the autumn fold', 'America/New_York', '2026-10-25T05:30:00Z', 'weekly', 1, 3,
      ['2026-10-25T05:30:00Z', '2026-11-01T05:30:00Z', '2026-11-08T06:30:00Z']],
    ['Lord Howe daily 02:15 over the half-hour gap', 'Australia/Lord_Howe', '2026-10-01T15:45:00Z', 'daily', 1, 3,
      ['2026-10-01T15:45:00Z', '2026-10-02T15:45:00Z', '2026-10-04T15:15:00Z']],
    ['Lord Howe daily 01:45 over the half-hour fold', 'Australia/Lord_Howe', '2026-04-02T14:45:00Z', 'daily', 1, 4,
      ['2026-04-02T14:45:00Z', '2026-04-03T14:45:00Z', '2026-04-04T14:45:00Z', '2026-04-05T15:15:00Z']],
    ['Santiago daily at midnight over the gap at midnight', 'America/Santiago', '2026-09-04T04:00:00Z', 'daily', 1, 3,
      ['2026-09-04T04:00:00Z', '2026-09-05T04:00:00Z', '2026-09-07T03:00:00Z']],
    ['Santiago daily 23:30 over the fold before midnight', 'America/Santiago', '2026-04-04T02:30:00Z', 'daily', 1, 4,
      ['2026-04-04T02:30:00Z', '2026-04-05T02:30:00Z', '2026-04-06T03:30:00Z', '2026-04-07T03:30:00Z']],
    ['Shanghai every other week', 'Asia/Shanghai', '2026-03-06T01:00:00Z', 'weekly', 2, 3,
      ['2026-03-06T01:00:00Z', '2026-03-20T01:00:00Z', '2026-04-03T01:00:00Z']],
    ['Paris monthly on the 31st', 'Europe/Paris', '2026-01-31T08:00:00Z', 'monthly', 1, 7,
      ['2026-01-31T08:00:00Z', '2026-03-31T07:00:00Z', '2026-05-31T07:00:00Z', '2026-07-31T07:00:00Z',
        '2026-08-31T07:00:00Z', '2026-10-31T08:00:00Z', '2026-12-31T08:00:00Z']],
  ];

  it.each(cases)('%s', (_name, zone, start, frequency, interval, count, expected) => {
    const occurrences = expandOccurrences(timedSeries(zone, start, 60, recurrence(frequency, interval, count)), WIDE);
    expect(occurrences.map((occurrence) => occurrence.schedule.kind === 'timed' && occurrence.schedule.start)).toEqual(expected);
    expect(occurrences.map((occurrence) => occurrence.ordinal)).toEqual(expected.map((_, index) => index + 1));
    expect(occurrences.every((occurrence) => occurrence.schedule.kind === 'timed' && occurrence.schedule.timeZone === zone)).toBe(true);
  });

  it('lasts exactly the elapsed duration, also across a fold', () => {
    // 01:30 local on 2026-10-25 in Paris, 90 minutes, ends at the second 02:00.
    const [occurrence] = expandOccurrences(timedSeries('Europe/Paris', '2026-10-24T23:30:00Z', 90, recurrence('daily', 1, 1)), WIDE);
    expect(occurrence.schedule).toEqual({ kind: 'timed', start: '2026-10-24T23:30:00Z', end: '2026-10-25T01:00:00Z', timeZone: 'Europe/Paris' });
  });

  it('keeps the later reading of a fold for the first occurrence only', () => {
    expect(starts(timedSeries('America/New_York', '2026-11-01T06:30:00Z', 30, recurrence('weekly', 1, 2)))).toEqual([
      '2026-11-01T06:30:00Z', '2026-11-08T06:30:00Z',
    ]);
    expect(starts(timedSeries('Europe/Paris', '2026-10-25T01:30:00Z', 30, recurrence('monthly', 12, 2)))).toEqual([
      '2026-10-25T01:30:00Z', '2027-10-25T00:30:00Z',
    ]);
  });

  it('includes an occurrence late on the until date, however late it is in UTC', () => {
    const record = timedSeries('America/New_York', '2026-05-03T03:30:00Z', 30, recurrence('weekly', 1, null, '2026-05-10'));
    expect(starts(record, { ...WIDE, timeZone: 'UTC' })).toEqual(['2026-05-03T03:30:00Z', '2026-05-10T03:30:00Z']);
  });
});

describe('all-day and date series', () => {
  it.each([
    ['monthly from the 31st skips short months uncounted', allDaySeries('2026-01-31', '2026-02-01', recurrence('monthly', 1, 3)), ['2026-01-31', '2026-03-31', '2026-05-31']],
    ['yearly on February 29 meets leap years only', allDaySeries('2024-02-29', '2024-03-01', recurrence('monthly', 12, 3)), ['2024-02-29', '2028-02-29', '2032-02-29']],
    ['weekly until one of its weekdays includes it', allDaySeries('2026-03-02', '2026-03-03', recurrence('weekly', 1, null, '2026-03-16')), ['2026-03-02', '2026-03-09', '2026-03-16']],
    ['daily every third day with until off the rhythm', allDaySeries('2026-03-02', '2026-03-03', recurrence('daily', 3, null, '2026-03-10')), ['2026-03-02', '2026-03-05', '2026-03-08']],
  ])('%s', (_name, record, expected) => {
    expect(starts(record)).toEqual(expected);
  });

  it('keeps the length of multi-day occurrences and keys them by start date', () => {
    const [first, second] = expandOccurrences(allDaySeries('2026-03-02', '2026-03-04', recurrence('weekly', 1, 2)), WIDE);
    expect(first).toEqual({
      recordId: RECORD_ID, key: `${RECORD_ID}/2026-03-02`,
      schedule: { kind: 'allDay', startDate: '2026-03-02', endDateExclusive: '2026-03-04' }, ordinal: 1,
    });
    expect(second.schedule).toEqual({ kind: 'allDay', startDate: '2026-03-09', endDateExclusive: '2026-03-11' });
  });

  it('ends a series whose next occurrence would end after the calendar', () => {
    const series = allDaySeries('9999-12-28', '9999-12-30', recurrence('daily', 1, null));
    expect(expandOccurrences(series, { startDate: '9999-12-30', endDateExclusive: '9999-12-31' })).toEqual([
      { recordId: RECORD_ID, key: `${RECORD_ID}/9999-12-29`, schedule: { kind: 'allDay', startDate: '9999-12-29', endDateExclusive: '9999-12-31' }, ordinal: 2 },
    ]);
  });

  it('gives a note with a date in the range one occurrence', () => {
    const note = eventRecord({ kind: 'note', schedule: { kind: 'date', date: '2026-03-02' }, google: { enabled: false, includeBody: false, includeLocation: false } });
    expect(expandOccurrences(note, { startDate: '2026-03-02', endDateExclusive: '2026-03-03' })).toEqual([
      { recordId: RECORD_ID, key: `${RECORD_ID}/2026-03-02`, schedule: { kind: 'date', date: '2026-03-02' }, ordinal: 1 },
    ]);
    expect(expandOccurrences(note, { startDate: '2026-03-03', endDateExclusive: '2026-03-04' })).toEqual([]);
  });
});

describe('open series skip ahead', () => {
  const since2016 = timedSeries('Europe/Paris', '2016-01-04T08:00:00Z', 60, recurrence('daily', 1, null));

  it('answers a week of 2026 with null ordinals', () => {
    const occurrences = expandOccurrences(since2016, { startDate: '2026-03-23', endDateExclusive: '2026-03-30' });
    expect(occurrences.map((occurrence) => occurrence.schedule.kind === 'timed' && occurrence.schedule.start)).toEqual([
      '2026-03-23T08:00:00Z', '2026-03-24T08:00:00Z', '2026-03-25T08:00:00Z', '2026-03-26T08:00:00Z',
      '2026-03-27T08:00:00Z', '2026-03-28T08:00:00Z', '2026-03-29T07:00:00Z',
    ]);
    expect(occurrences.every((occurrence) => occurrence.ordinal === null)).toBe(true);
  });

  it('numbers occurrences when the range is at the series start', () => {
    const occurrences = expandOccurrences(since2016, { startDate: '2016-01-01', endDateExclusive: '2016-01-07' });
    expect(occurrences.map((occurrence) => occurrence.ordinal)).toEqual([1, 2, 3]);
  });

  it('skips monthly series by months and still meets a long occurrence from before the range', () => {
    const monthly = allDaySeries('2016-01-31', '2016-02-05', recurrence('monthly', 1, null));
    expect(starts(monthly, { startDate: '2026-04-01', endDateExclusive: '2026-04-02' })).toEqual(['2026-03-31']);
  });
});

describe('range rules', () => {
  const oneHour = (start: string) => timedSeries('America/Santiago', start, 60, null);
  const sept6 = { startDate: '2026-09-06', endDateExclusive: '2026-09-07' };

  it('starts a day at its first instant, also without a midnight', () => {
    expect(starts(oneHour('2026-09-06T04:00:00Z'), sept6)).toEqual(['2026-09-06T04:00:00Z']);
    expect(starts(oneHour('2026-09-06T03:00:00Z'), sept6)).toEqual([]);
    expect(starts(oneHour('2026-09-06T03:00:00Z'), { ...sept6, timeZone: 'UTC' })).toEqual(['2026-09-06T03:00:00Z']);
  });

  it('does not count touching the range as meeting it', () => {
    const utcDay = { startDate: '2026-03-02', endDateExclusive: '2026-03-03', timeZone: 'UTC' };
    expect(starts(timedSeries('UTC', '2026-03-01T23:00:00Z', 60, null), utcDay)).toEqual([]);
    expect(starts(timedSeries('UTC', '2026-03-03T00:00:00Z', 60, null), utcDay)).toEqual([]);
    expect(starts(timedSeries('UTC', '2026-03-01T23:00:01Z', 60, null), utcDay)).toEqual(['2026-03-01T23:00:01Z']);
    expect(starts(allDaySeries('2026-03-01', '2026-03-02', null), utcDay)).toEqual([]);
    expect(starts(allDaySeries('2026-03-03', '2026-03-04', null), utcDay)).toEqual([]);
  });

  it('allows exactly the limit and fails beyond it', () => {
    const daily = allDaySeries('2026-01-01', '2026-01-02', recurrence('daily', 1, null));
    expect(expandOccurrences(daily, { startDate: '2026-01-01', endDateExclusive: '2027-02-05' })).toHaveLength(400);
    expect(() => expandOccurrences(daily, { startDate: '2026-01-01', endDateExclusive: '2027-02-06' })).toThrow(
      expect.objectContaining({ code: 'EXPANSION_LIMIT', field: 'range.limit' }),
    );
    expect(expandOccurrences(daily, { startDate: '2026-01-01', endDateExclusive: '2027-02-06', limit: 2000 })).toHaveLength(401);
    expect(expandOccurrences(daily, { startDate: '2026-01-01', endDateExclusive: '2026-01-02', limit: 1 })).toHaveLength(1);
  });

  it.each([
    [{ ...WIDE, limit: 0 }, 'INVALID_INPUT', 'range'],
    [{ ...WIDE, limit: 2001 }, 'INVALID_INPUT', 'range'],
    [{ ...WIDE, limit: 1.5 }, 'INVALID_INPUT', 'range'],
    [{ startDate: '2026-03-02', endDateExclusive: '2026-03-02' }, 'INVALID_INPUT', 'range'],
    [{ startDate: '2026-03-03', endDateExclusive: '2026-03-02' }, 'INVALID_INPUT', 'range'],
    [{ startDate: '2026-02-30', endDateExclusive: '2026-03-02' }, 'INVALID_DATE', 'date'],
    [{ ...WIDE, endDateExclusive: '2026-3-02' }, 'INVALID_DATE', 'date'],
    [{ ...WIDE, timeZone: '+08:00' }, 'INVALID_TIME_ZONE', 'timeZone'],
  ])('refuses the query %j with %s', (query, code, field) => {
    expect(() => expandOccurrences(allDaySeries('2026-03-02', '2026-03-03', null), query)).toThrow(expect.objectContaining({ code, field }));
  });

  it('validates the record first', () => {
    expect(() => expandOccurrences(eventRecord({ title: '' }), { startDate: 'x', endDateExclusive: 'y' })).toThrow(
      expect.objectContaining({ code: 'INVALID_INPUT', field: 'title' }),
    );
  });

  it('checks a frozen record once and an unfrozen one at every call', () => {
    const frozen = Object.freeze(timedSeries('Europe/Paris', '2026-03-02T08:00:00Z', 60, recurrence('weekly', 1, 3)));
    expect(starts(frozen)).toEqual(starts(frozen));
    const open = timedSeries('Europe/Paris', '2026-03-02T08:00:00Z', 60, null);
    expect(starts(open)).toEqual(['2026-03-02T08:00:00Z']);
    (open as { title: string }).title = '';
    expect(() => starts(open)).toThrow(expect.objectContaining({ code: 'INVALID_INPUT', field: 'title' }));
  });

  it.each([
    ['archived', { status: 'archived' }, {}, 0],
    ['archived with includeArchived', { status: 'archived' }, { includeArchived: true }, 1],
    ['deleted', { deletedAt: NOW }, { includeArchived: true }, 0],
    ['unscheduled task', { kind: 'task', schedule: { kind: 'none' } }, {}, 0],
  ])('%s record gives %i occurrences', (_name, changes, query, expected) => {
    const record = allDaySeries('2026-03-02', '2026-03-03', null, changes);
    expect(expandOccurrences(record, { ...WIDE, ...query })).toHaveLength(expected);
  });
});
