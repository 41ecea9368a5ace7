import { describe, expect, it } from 'vitest';
import type { Record } from '../record';
import { recordSpan } from './recordSpan';
import { recordsOverlapping } from './recordsOverlapping';
import { allDay, onDate, testRecord, timed } from './testDayRecords';

const daily = { frequency: 'daily', interval: 1, count: null, until: null } as const;

describe('recordSpan', () => {
  it.each([
    ['no date', testRecord({ kind: 'note', schedule: { kind: 'none' } }), null],
    ['deleted', testRecord({ kind: 'milestone', schedule: onDate('2026-03-10'), deletedAt: '2026-03-01T00:00:00Z' }), null],
    ['archived', testRecord({ kind: 'milestone', schedule: onDate('2026-03-10'), status: 'archived' }), null],
    ['archived series', testRecord({ schedule: allDay('2026-03-10', '2026-03-11'), recurrence: daily, status: 'archived' }), null],
    ['a date', testRecord({ kind: 'milestone', schedule: onDate('2026-03-10') }), { kind: 'dates', from: '2026-03-10', to: '2026-03-11' }],
    ['all-day', testRecord({ schedule: allDay('2026-03-10', '2026-03-13') }), { kind: 'dates', from: '2026-03-10', to: '2026-03-13' }],
    [
      'timed',
      testRecord({ schedule: timed('2026-03-10T23:00:00Z', '2026-03-11T01:00:00Z') }),
      { kind: 'instants', start: Date.parse('2026-03-10T23:00:00Z'), end: Date.parse('2026-03-11T01:00:00Z') },
    ],
    ['repeating', testRecord({ schedule: allDay('2026-03-10', '2026-03-11'), recurrence: daily }), { kind: 'series' }],
  ])('of a record %s', (_case, record, expected) => {
    expect(recordSpan(record)).toEqual(expected);
  });

  it('reads a record that cannot be read as a series', () => {
    const broken = { ...testRecord({ kind: 'milestone', schedule: onDate('2026-03-10') }), schedule: { kind: 'timed', start: 'x', end: 'y', timeZone: 'UTC' } } as Record;
    expect(recordSpan(broken)).toEqual({ kind: 'series' });
  });

  it('is remembered per record object', () => {
    const record = testRecord({ kind: 'milestone', schedule: onDate('2026-03-10') });
    expect(recordSpan(record)).toBe(recordSpan(record));
    const replaced = { ...record, schedule: onDate('2026-04-01') } as Record;
    expect(recordSpan(replaced)).toEqual({ kind: 'dates', from: '2026-04-01', to: '2026-04-02' });
  });
});

describe('recordsOverlapping', () => {
  const lateEvening = testRecord({ title: 'late', schedule: timed('2026-03-11T03:00:00Z', '2026-03-11T05:00:00Z') });
  const endsAtMidnight = testRecord({ title: 'toMidnight', schedule: timed('2026-03-11T02:00:00Z', '2026-03-11T04:00:00Z') });
  const trip = testRecord({ title: 'trip', schedule: allDay('2026-03-08', '2026-03-11') });
  const series = testRecord({ title: 'series', schedule: allDay('2020-01-01', '2020-01-02'), recurrence: daily });
  const undated = testRecord({ kind: 'note', title: 'note', schedule: { kind: 'none' } });
  const records = [lateEvening, endsAtMidnight, trip, series, undated];

  it.each([
    ['America/New_York', '2026-03-11', '2026-03-12', ['late', 'series']],
    ['America/New_York', '2026-03-10', '2026-03-11', ['late', 'toMidnight', 'trip', 'series']],
    ['Asia/Shanghai', '2026-03-11', '2026-03-12', ['late', 'toMidnight', 'series']],
    ['Europe/Paris', '2026-03-01', '2026-03-08', ['series']],
  ])('in %s from %s to %s', (zone, from, to, expected) => {
    expect(recordsOverlapping(records, from, to, zone).map((record) => record.title)).toEqual(expected);
  });

  it('keeps every record when the range cannot be read', () => {
    expect(recordsOverlapping(records, 'not a date', '2026-03-12', 'UTC')).toEqual(records);
    expect(recordsOverlapping(records, '2026-03-11', '2026-03-12', 'Not/AZone')).toEqual(records);
  });
});
