import { describe, expect, it } from 'vitest';
import { expandOccurrencesV3, scheduleAt } from './occurrencesV3';
import type { OccurrenceQuery } from './occurrenceRange';
import { eventRecordV3, failure, RECORD_ID } from '../record/testRecords';

const SHANGHAI = { kind: 'timed', start: '2026-03-02T01:00:00Z', end: '2026-03-02T02:00:00Z', timeZone: 'Asia/Shanghai' } as const;
const ALL_DAY = { kind: 'allDay', startDate: '2026-03-02', endDateExclusive: '2026-03-04' } as const;
const MARCH: OccurrenceQuery = { startDate: '2026-03-01', endDateExclusive: '2026-04-01' };

function at(instant: string) {
  return { kind: 'instant', instant, timeZone: 'Asia/Shanghai' };
}

function weeklySeries(exceptions: unknown[] = [], extra: string[] = [], changes = {}) {
  return eventRecordV3({ recurrence: { kind: 'rfc5545', rules: ['RRULE:FREQ=WEEKLY;COUNT=10', ...extra], exceptions }, ...changes });
}

function keys(record: unknown, query: OccurrenceQuery = MARCH): string[] {
  return expandOccurrencesV3(record, query).map((occurrence) => occurrence.key.slice(RECORD_ID.length + 1));
}

describe('expandOccurrencesV3', () => {
  it('expands the rule within the range', () => {
    expect(keys(weeklySeries())).toEqual([
      '2026-03-02T01:00:00Z', '2026-03-09T01:00:00Z', '2026-03-16T01:00:00Z', '2026-03-23T01:00:00Z', '2026-03-30T01:00:00Z',
    ]);
  });

  it('leaves out excluded and cancelled starts, and applies a modified one', () => {
    const record = weeklySeries(
      [
        { originalStart: at('2026-03-09T01:00:00Z'), status: 'cancelled' },
        { originalStart: at('2026-03-23T01:00:00Z'), status: 'modified', patch: { title: '改到周二', location: '二楼' } },
      ],
      ['EXDATE:20260316T010000Z'],
    );
    const occurrences = expandOccurrencesV3(record, MARCH);
    expect(occurrences.map((occurrence) => [occurrence.schedule.kind === 'timed' && occurrence.schedule.start, occurrence.title, occurrence.exception])).toEqual([
      ['2026-03-02T01:00:00Z', '会议', false],
      ['2026-03-23T01:00:00Z', '改到周二', true],
      ['2026-03-30T01:00:00Z', '会议', false],
    ]);
    expect(occurrences[1]).toMatchObject({ location: '二楼', originalStart: at('2026-03-23T01:00:00Z') });
  });

  it('moves an occurrence out of the range and another into it, keyed by its original start', () => {
    const record = weeklySeries([
      { originalStart: at('2026-03-30T01:00:00Z'), status: 'modified', patch: { schedule: { ...SHANGHAI, start: '2026-04-02T01:00:00Z', end: '2026-04-02T02:00:00Z' } } },
      { originalStart: at('2026-04-06T01:00:00Z'), status: 'modified', patch: { schedule: { ...SHANGHAI, start: '2026-03-31T01:00:00Z', end: '2026-03-31T02:00:00Z' } } },
    ]);
    const occurrences = expandOccurrencesV3(record, MARCH);
    expect(occurrences.map((occurrence) => occurrence.key.slice(RECORD_ID.length + 1))).toEqual([
      '2026-03-02T01:00:00Z', '2026-03-09T01:00:00Z', '2026-03-16T01:00:00Z', '2026-03-23T01:00:00Z', '2026-04-06T01:00:00Z',
    ]);
    expect(occurrences[4].schedule).toMatchObject({ start: '2026-03-31T01:00:00Z' });
    expect(keys(record, { startDate: '2026-04-01', endDateExclusive: '2026-04-08' })).toEqual(['2026-03-30T01:00:00Z']);
  });

  it('gives an RDATE equal to a rule start once, and orders by start', () => {
    const record = eventRecordV3({
      schedule: ALL_DAY,
      recurrence: { kind: 'rfc5545', rules: ['RDATE;VALUE=DATE:20260320,20260316', 'RRULE:FREQ=WEEKLY;COUNT=3'], exceptions: [] },
    });
    expect(expandOccurrencesV3(record, MARCH).map((occurrence) => occurrence.schedule)).toEqual([
      { kind: 'allDay', startDate: '2026-03-02', endDateExclusive: '2026-03-04' },
      { kind: 'allDay', startDate: '2026-03-09', endDateExclusive: '2026-03-11' },
      { kind: 'allDay', startDate: '2026-03-16', endDateExclusive: '2026-03-18' },
      { kind: 'allDay', startDate: '2026-03-20', endDateExclusive: '2026-03-22' },
    ]);
  });

  it('takes a timed patch on an all-day series and sorts a date before that day\'s instants', () => {
    const record = eventRecordV3({
      schedule: ALL_DAY,
      recurrence: { kind: 'rfc5545', rules: ['RRULE:FREQ=DAILY;COUNT=2'], exceptions: [
        { originalStart: { kind: 'date', date: '2026-03-02' }, status: 'modified', patch: { schedule: { ...SHANGHAI, start: '2026-03-03T00:00:00Z', end: '2026-03-03T01:00:00Z' } } },
      ] },
    });
    expect(keys(record)).toEqual(['2026-03-03', '2026-03-02']);
  });

  it('a record without recurrence is one occurrence; deleted and archived ones none', () => {
    expect(keys(eventRecordV3())).toEqual(['2026-03-02T01:00:00Z']);
    expect(keys(eventRecordV3(), { startDate: '2026-03-03', endDateExclusive: '2026-03-04' })).toEqual([]);
    expect(keys(weeklySeries([], [], { deletedAt: '2026-03-01T00:00:00Z' }))).toEqual([]);
    expect(keys(weeklySeries([], [], { status: 'archived' }))).toEqual([]);
    expect(keys(weeklySeries([], [], { status: 'archived' }), { ...MARCH, includeArchived: true })).toHaveLength(5);
  });

  it('refuses more than the limit, and a limit above 2000', () => {
    expect(failure(() => expandOccurrencesV3(weeklySeries(), { ...MARCH, limit: 4 }))).toEqual({ code: 'EXPANSION_LIMIT', field: 'range.limit' });
    expect(expandOccurrencesV3(weeklySeries(), { ...MARCH, limit: 5 })).toHaveLength(5);
    expect(failure(() => expandOccurrencesV3(weeklySeries(), { ...MARCH, limit: 2001 }))).toEqual({ code: 'INVALID_INPUT', field: 'range' });
  });

  it('scheduleAt keeps the series length and zone, and refuses a start of the other kind', () => {
    expect(scheduleAt(SHANGHAI, at('2026-03-09T01:00:00Z') as never)).toEqual({ ...SHANGHAI, start: '2026-03-09T01:00:00Z', end: '2026-03-09T02:00:00Z' });
    expect(scheduleAt(ALL_DAY, { kind: 'date', date: '2026-03-09' })).toEqual({ kind: 'allDay', startDate: '2026-03-09', endDateExclusive: '2026-03-11' });
    expect(failure(() => scheduleAt(ALL_DAY, at('2026-03-09T01:00:00Z') as never))).toEqual({ code: 'INVALID_RECURRENCE', field: 'originalStart.kind' });
  });
});
