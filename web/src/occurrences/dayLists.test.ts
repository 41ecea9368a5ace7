import { describe, expect, it } from 'vitest';
import { addDays, resolveLocalDateTime } from '../time';
import { type Record } from '../record';
import { occurrencesByDay, occurrencesInRange, type DayBucket } from './dayLists';
import { allDay, onDate, testRecord, timed } from './testDayRecords';

const zones = ['Asia/Shanghai', 'Europe/Paris', 'America/New_York'] as const;

/** The instant of a local wall time in the zone. */
function local(zone: string, date: string, time: string): string {
  return resolveLocalDateTime(`${date}T${time}:00`, zone);
}

function titles(bucket: DayBucket | undefined): string[] | 'error' {
  if (bucket === undefined) throw new Error('no bucket');
  return bucket.error ? 'error' : bucket.items.map((item) => item.record.title);
}

function byDay(buckets: Map<string, DayBucket>): { [day: string]: string[] | 'error' } {
  return Object.fromEntries([...buckets].map(([day, bucket]) => [day, titles(bucket)]));
}

const week = Array.from({ length: 7 }, (_, index) => addDays('2026-03-09', index));

describe.each(zones)('day lists in %s', (zone) => {
  const preferences = { timeZone: zone };
  const overMidnight = testRecord({ title: 'overMidnight', schedule: timed(local(zone, '2026-03-10', '23:00'), local(zone, '2026-03-11', '01:00'), zone) });
  const toMidnight = testRecord({ title: 'toMidnight', schedule: timed(local(zone, '2026-03-12', '22:00'), local(zone, '2026-03-13', '00:00'), zone) });
  const morning = testRecord({ title: 'morning', schedule: timed(local(zone, '2026-03-11', '07:00'), local(zone, '2026-03-11', '08:00'), zone) });
  const evening = testRecord({ title: 'evening', schedule: timed(local(zone, '2026-03-10', '21:00'), local(zone, '2026-03-10', '22:00'), zone) });
  const conference = testRecord({ title: 'conference', schedule: allDay('2026-03-11', '2026-03-13') });
  const deadline = testRecord({ kind: 'milestone', title: 'deadline', schedule: onDate('2026-03-11') });
  const weekly = testRecord({
    title: 'weekly',
    schedule: allDay('2026-02-02', '2026-02-03'),
    recurrence: { frequency: 'weekly', interval: 1, count: null, until: null },
  });
  const trashed = testRecord({ title: 'trashed', schedule: allDay('2026-03-11', '2026-03-12'), deletedAt: '2026-03-01T00:00:00Z' });
  const archived = testRecord({ kind: 'milestone', title: 'archived', schedule: onDate('2026-03-11'), status: 'archived' });
  const undated = testRecord({ kind: 'note', title: 'undated', schedule: { kind: 'none' } });
  const records = [weekly, toMidnight, conference, overMidnight, morning, evening, deadline, trashed, archived, undated];

  it('sorts each day into its bucket, in local start order', () => {
    expect(byDay(occurrencesByDay(records, week, preferences))).toEqual({
      '2026-03-09': ['weekly'],
      '2026-03-10': ['evening', 'overMidnight'],
      '2026-03-11': ['overMidnight', 'conference', 'deadline', 'morning'],
      '2026-03-12': ['conference', 'toMidnight'],
      '2026-03-13': [],
      '2026-03-14': [],
      '2026-03-15': [],
    });
  });

  it('orders a range of several days by local date first', () => {
    const items = occurrencesInRange(records, '2026-03-10', '2026-03-12', preferences);
    expect(items.map((item) => item.record.title)).toEqual(['evening', 'overMidnight', 'conference', 'deadline', 'morning']);
  });

  it('answers days out of order or with gaps day by day, with the same buckets', () => {
    const scattered = ['2026-03-12', '2026-03-10', '2026-03-15', '2026-03-11'];
    const consecutive = occurrencesByDay(records, week, preferences);
    const answered = occurrencesByDay(records, scattered, preferences);
    expect([...answered.keys()]).toEqual(scattered);
    for (const day of scattered) expect(answered.get(day)).toEqual(consecutive.get(day));
  });
});

describe('occurrencesByDay', () => {
  const preferences = { timeZone: 'Europe/Paris' };

  it('has no buckets without days', () => {
    expect(occurrencesByDay([testRecord({ schedule: allDay('2026-03-11', '2026-03-12') })], [], preferences).size).toBe(0);
  });

  it('marks only the day on which a series exceeds the occurrence limit', () => {
    // 401 daily occurrences of 401 days each: 2026-02-05 meets all 401, every other day at most 400.
    const overlapping = testRecord({
      title: 'overlapping',
      schedule: allDay('2025-01-01', '2026-02-06'),
      recurrence: { frequency: 'daily', interval: 1, count: null, until: '2026-02-05' },
    });
    const days = Array.from({ length: 7 }, (_, index) => addDays('2026-02-02', index));
    const buckets = occurrencesByDay([overlapping], days, preferences);
    expect(days.filter((day) => buckets.get(day)?.error)).toEqual(['2026-02-05']);
    expect(buckets.get('2026-02-04')?.items).toHaveLength(400);
    expect(buckets.get('2026-02-06')?.items).toHaveLength(400);
    expect(() => occurrencesInRange([overlapping], '2026-02-05', '2026-02-06', preferences)).toThrow('EXPANSION_LIMIT');
  });

  it('marks only the day whose expansion fails', () => {
    const fine = testRecord({ title: 'fine', schedule: allDay('2026-03-09', '2026-03-16') });
    const unreadable = { ...testRecord({ title: 'x', schedule: allDay('2026-03-11', '2026-03-12') }), title: '' } as Record;
    const buckets = occurrencesByDay([fine, unreadable], week, preferences);
    expect(titles(buckets.get('2026-03-11'))).toBe('error');
    for (const day of week.filter((day) => day !== '2026-03-11')) expect(titles(buckets.get(day))).toEqual(['fine']);
  });

  it('marks every day that an unreadable record fails when answering day by day', () => {
    const unreadable = { ...testRecord({ title: 'x', schedule: allDay('2026-03-11', '2026-03-12') }), title: '' } as Record;
    const fine = testRecord({ title: 'fine', schedule: allDay('2026-03-09', '2026-03-10') });
    expect(byDay(occurrencesByDay([fine], ['2026-03-11', '2026-03-09'], preferences))).toEqual({ '2026-03-11': [], '2026-03-09': ['fine'] });
    expect(byDay(occurrencesByDay([fine, unreadable], ['2026-03-11', '2026-03-09'], preferences))).toEqual({ '2026-03-11': 'error', '2026-03-09': 'error' });
  });

  it('never throws, even for days that are not dates or a zone that does not exist', () => {
    const record = testRecord({ schedule: allDay('2026-03-11', '2026-03-12') });
    expect(byDay(occurrencesByDay([record], ['2026-02-30', '2026-03-11'], preferences))).toEqual({ '2026-02-30': 'error', '2026-03-11': [record.title] });
    expect(byDay(occurrencesByDay([record], ['2026-03-11'], { timeZone: 'Not/AZone' }))).toEqual({ '2026-03-11': 'error' });
  });
});

describe('occurrencesByDay over a month grid', () => {
  it('spreads series expanded once over the grid exactly as expanding them day by day', () => {
    const zone = 'Europe/Paris';
    const series = [
      testRecord({
        title: 'nightly',
        schedule: timed(local(zone, '2026-03-01', '23:30'), local(zone, '2026-03-02', '00:30'), zone),
        recurrence: { frequency: 'daily', interval: 1, count: null, until: null },
      }),
      testRecord({
        title: 'weekly',
        schedule: timed(local('America/New_York', '2026-02-02', '09:00'), local('America/New_York', '2026-02-02', '10:00'), 'America/New_York'),
        recurrence: { frequency: 'weekly', interval: 1, count: null, until: null },
      }),
      testRecord({
        title: 'trip',
        schedule: allDay('2026-02-27', '2026-03-02'),
        recurrence: { frequency: 'weekly', interval: 2, count: 5, until: null },
      }),
      testRecord({
        title: 'monthly',
        schedule: allDay('2026-01-31', '2026-02-01'),
        recurrence: { frequency: 'monthly', interval: 1, count: null, until: null },
      }),
    ];
    // 42 days across the change to summer time; reversed days are answered one day at a time.
    const grid = Array.from({ length: 42 }, (_, index) => addDays('2026-02-23', index));
    const spread = occurrencesByDay(series, grid, { timeZone: zone });
    const dayByDay = occurrencesByDay(series, [...grid].reverse(), { timeZone: zone });
    // Ordinals may differ: a day's own expansion skips ahead and leaves them null.
    const keys = (bucket: DayBucket | undefined) => bucket && { error: bucket.error, keys: bucket.items.map((item) => [item.occurrence.key, item.occurrence.schedule]) };
    for (const day of grid) expect(keys(spread.get(day)), day).toEqual(keys(dayByDay.get(day)));
    expect(titles(spread.get('2026-03-29'))).toEqual(['trip', 'nightly', 'nightly']);
  });
});
