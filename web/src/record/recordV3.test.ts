import { describe, expect, it } from 'vitest';
import { recurrenceLines } from './rules/recurrenceLines';
import { createRecordV3, upgradeToV3, validateAnyRecord, validateRecordV3 } from './recordV3';
import { validateOriginalStart } from './recurrenceException';
import { recurrenceLinesV3 } from './recurrenceLinesV3';
import { eventRecord, eventRecordV3, failure, NOW, RECORD_ID } from './testRecords';

// Monday 2026-03-02 09:00 in Shanghai, one hour.
const SHANGHAI = { kind: 'timed', start: '2026-03-02T01:00:00Z', end: '2026-03-02T02:00:00Z', timeZone: 'Asia/Shanghai' };
const ALL_DAY = { kind: 'allDay', startDate: '2026-03-02', endDateExclusive: '2026-03-03' };

function weekly(exceptions: unknown[] = [], extra: string[] = []) {
  return { kind: 'rfc5545', rules: ['RRULE:FREQ=WEEKLY;COUNT=10', ...extra], exceptions };
}

function at(instant: string, timeZone = 'Asia/Shanghai') {
  return { kind: 'instant', instant, timeZone };
}

const LUNAR = { month: 1, day: 1, leapPolicy: 'regular', missingDay: 'skip', timeZone: 'Asia/Shanghai' };
const EMPTY_EXPERIENCE = { reminders: null, related: [], seriesId: null, planning: null, travel: null, lunar: null, attachments: [] };

describe('refusals of version 3 records', () => {
  const cases: ReadonlyArray<readonly [string, unknown, string, string]> = [
    ['version 2', eventRecordV3({ schemaVersion: 2 }), 'SCHEMA_UNSUPPORTED', 'schemaVersion'],
    ['unknown member', eventRecordV3({ colour: 'red' }), 'INVALID_INPUT', 'record'],
    ['title of 4097 units', eventRecordV3({ title: 'a'.repeat(4097) }), 'INVALID_INPUT', 'record.text'],
    ['title with NUL', eventRecordV3({ title: 'a\u0000' }), 'INVALID_INPUT', 'record.text'],
    ['location of 8193 units', eventRecordV3({ location: 'a'.repeat(8193) }), 'INVALID_INPUT', 'record.text'],
    ['recurrence with a lunar milestone',
      eventRecordV3({ kind: 'milestone', google: { enabled: false, includeBody: false, includeLocation: false },
        schedule: ALL_DAY, recurrence: { kind: 'rfc5545', rules: ['RRULE:FREQ=YEARLY'], exceptions: [] },
        experience: { ...EMPTY_EXPERIENCE, lunar: LUNAR } }),
      'INVALID_RECURRENCE', 'experience.lunar'],
    ['recurrence on a date schedule',
      eventRecordV3({ kind: 'task', google: { enabled: false, includeBody: false, includeLocation: false },
        schedule: { kind: 'date', date: '2026-03-02' }, recurrence: weekly() }),
      'INVALID_RECURRENCE', 'schedule'],
    ['recurrence member missing', eventRecordV3({ recurrence: { kind: 'rfc5545', rules: ['RRULE:FREQ=DAILY'] } }), 'INVALID_INPUT', 'recurrence'],
    ['recurrence kind', eventRecordV3({ recurrence: { ...weekly(), kind: 'simple' } }), 'INVALID_RECURRENCE', 'recurrence.kind'],
    ['bad rule', eventRecordV3({ recurrence: { ...weekly(), rules: ['RRULE:FREQ=WEEKLY;BYHOUR=1'] } }), 'INVALID_RECURRENCE', 'recurrence.rulePart'],
    ['1001 exceptions', eventRecordV3({ recurrence: weekly(Array(1001).fill({ originalStart: at('2026-03-09T01:00:00Z'), status: 'cancelled' })) }),
      'INVALID_RECURRENCE', 'recurrence.exceptions'],
    ['exception not an object', eventRecordV3({ recurrence: weekly([7]) }), 'INVALID_INPUT', 'exception'],
    ['cancelled with a patch', eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-03-09T01:00:00Z'), status: 'cancelled', patch: { title: 'x' } }]) }),
      'INVALID_INPUT', 'exception'],
    ['unknown status', eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-03-09T01:00:00Z'), status: 'moved', patch: { title: 'x' } }]) }),
      'INVALID_RECURRENCE', 'exception.status'],
    ['modified without patch', eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-03-09T01:00:00Z'), status: 'modified' }]) }),
      'INVALID_INPUT', 'exception.patch'],
    ['empty patch', eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-03-09T01:00:00Z'), status: 'modified', patch: {} }]) }),
      'INVALID_RECURRENCE', 'exception.patch'],
    ['patch member unknown', eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-03-09T01:00:00Z'), status: 'modified', patch: { tags: [] } }]) }),
      'INVALID_INPUT', 'exception.patch'],
    ['patch on a date schedule',
      eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-03-09T01:00:00Z'), status: 'modified', patch: { schedule: { kind: 'date', date: '2026-03-09' } } }]) }),
      'INVALID_RECURRENCE', 'exception.schedule'],
    ['patch schedule invalid',
      eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-03-09T01:00:00Z'), status: 'modified', patch: { schedule: { kind: 'allDay', startDate: '2026-03-09', endDateExclusive: '2026-03-09' } } }]) }),
      'INVALID_TIME_RANGE', 'schedule.endDateExclusive'],
    ['patch title of 4097 units', eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-03-09T01:00:00Z'), status: 'modified', patch: { title: 'a'.repeat(4097) } }]) }),
      'INVALID_RECURRENCE', 'exception.title'],
    ['patch body with NUL', eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-03-09T01:00:00Z'), status: 'modified', patch: { body: '\u0000' } }]) }),
      'INVALID_RECURRENCE', 'exception.body'],
    ['patch location of 8193 units', eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-03-09T01:00:00Z'), status: 'modified', patch: { location: 'a'.repeat(8193) } }]) }),
      'INVALID_RECURRENCE', 'exception.location'],
    ['date start on a timed series', eventRecordV3({ recurrence: weekly([{ originalStart: { kind: 'date', date: '2026-03-09' }, status: 'cancelled' }]) }),
      'INVALID_RECURRENCE', 'originalStart.kind'],
    ['instant start on an all-day series', eventRecordV3({ schedule: ALL_DAY, recurrence: weekly([{ originalStart: at('2026-03-09T00:00:00Z'), status: 'cancelled' }]) }),
      'INVALID_RECURRENCE', 'originalStart.kind'],
    ['another zone', eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-03-09T01:00:00Z', 'Asia/Hong_Kong'), status: 'cancelled' }]) }),
      'INVALID_RECURRENCE', 'originalStart.timeZone'],
    ['unknown kind of start', eventRecordV3({ recurrence: weekly([{ originalStart: { kind: 'week' }, status: 'cancelled' }]) }),
      'INVALID_RECURRENCE', 'originalStart.kind'],
    ['start with a fraction', eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-03-09T01:00:00.5Z'), status: 'cancelled' }]) }),
      'INVALID_INSTANT', 'originalStart.instant'],
    ['start with an extra member', eventRecordV3({ recurrence: weekly([{ originalStart: { kind: 'date', date: '2026-03-09', x: 1 }, status: 'cancelled' }]) }),
      'INVALID_INPUT', 'originalStart'],
    ['two exceptions for one start',
      eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-03-09T01:00:00Z'), status: 'cancelled' }, { originalStart: at('2026-03-09T01:00:00Z'), status: 'modified', patch: { title: 'x' } }]) }),
      'INVALID_RECURRENCE', 'recurrence.duplicateException'],
    ['exception for a start the rule never gives', eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-03-10T01:00:00Z'), status: 'cancelled' }]) }),
      'INVALID_RECURRENCE', 'exception.orphan'],
    ['exception past COUNT', eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-05-11T01:00:00Z'), status: 'cancelled' }]) }),
      'INVALID_RECURRENCE', 'exception.orphan'],
    ['modified exception of an excluded start',
      eventRecordV3({ recurrence: weekly([{ originalStart: at('2026-03-09T01:00:00Z'), status: 'modified', patch: { title: 'x' } }], ['EXDATE:20260309T010000Z']) }),
      'INVALID_RECURRENCE', 'exception.orphan'],
  ];
  it.each(cases)('%s', (_name, value, code, field) => {
    expect(failure(() => validateRecordV3(value))).toEqual({ code, field });
  });

  it('accepts a cancelled exception of an excluded start, an empty title and a zone under another name', () => {
    const cancelled = eventRecordV3({
      title: '',
      schedule: { ...SHANGHAI, timeZone: 'PRC' },
      recurrence: weekly([{ originalStart: at('2026-03-09T01:00:00Z', 'Asia/Chongqing'), status: 'cancelled' }], ['EXDATE:20260309T010000Z']),
    });
    const record = validateRecordV3(cancelled);
    expect(record.title).toBe('');
    expect(record.recurrence?.exceptions).toEqual([{ originalStart: at('2026-03-09T01:00:00Z', 'PRC'), status: 'cancelled' }]);
  });

  it('accepts an exception of an RDATE and of the series start', () => {
    const record = eventRecordV3({
      recurrence: { kind: 'rfc5545', rules: ['RDATE:20260401T010000Z'], exceptions: [
        { originalStart: at('2026-04-01T01:00:00Z'), status: 'modified', patch: { title: '改期' } },
        { originalStart: at('2026-03-02T01:00:00Z'), status: 'cancelled' },
      ] },
    });
    expect(validateRecordV3(record).recurrence?.exceptions).toHaveLength(2);
  });

  it('keeps the JSON text within 307,200 bytes', () => {
    const base = eventRecordV3({ body: '汉'.repeat(100_000) });
    const padding = 307_200 - new TextEncoder().encode(JSON.stringify(base)).length;
    expect(padding).toBeGreaterThan(0);
    expect(validateRecordV3({ ...base, location: 'x'.repeat(padding) }).location).toHaveLength(padding);
    expect(failure(() => validateRecordV3({ ...base, location: 'x'.repeat(padding + 1) }))).toEqual({
      code: 'EXPANSION_LIMIT', field: 'record.bytes',
    });
  });
});

describe('validateOriginalStart', () => {
  it('without a series keeps its own zone, with one the series zone', () => {
    expect(validateOriginalStart(at('2026-03-09T01:00:00Z', 'PRC'))).toEqual(at('2026-03-09T01:00:00Z', 'PRC'));
    expect(validateOriginalStart(at('2026-03-09T01:00:00Z', 'PRC'), SHANGHAI as never)).toEqual(at('2026-03-09T01:00:00Z'));
    expect(failure(() => validateOriginalStart({ kind: 'date', date: '2026-02-30' }))).toEqual({ code: 'INVALID_DATE', field: 'date' });
    expect(failure(() => validateOriginalStart(at('2026-03-09T01:00:00Z', 'Mars/Base')))).toEqual({ code: 'INVALID_TIME_ZONE', field: 'timeZone' });
  });
});

describe('other versions', () => {
  it('validateAnyRecord reads each version by its rules', () => {
    expect(validateAnyRecord(eventRecord()).schemaVersion).toBe(1);
    expect(validateAnyRecord(eventRecordV3({ title: '' })).schemaVersion).toBe(3);
    expect(failure(() => validateAnyRecord(eventRecord({ title: '' })))).toEqual({ code: 'INVALID_INPUT', field: 'title' });
  });

  it('upgradeToV3 writes a simple recurrence as one rule line', () => {
    const upgraded = upgradeToV3(eventRecord({ recurrence: { frequency: 'weekly', interval: 2, count: 10, until: null } }));
    expect(upgraded.schemaVersion).toBe(3);
    expect(upgraded.experience).toEqual(EMPTY_EXPERIENCE);
    expect(upgraded.recurrence).toEqual({ kind: 'rfc5545', rules: ['RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=10'], exceptions: [] });
  });

  it('createRecordV3 fills the defaults', () => {
    const record = createRecordV3({ id: RECORD_ID, kind: 'event', title: '', schedule: SHANGHAI as never }, NOW);
    expect(record).toMatchObject({ schemaVersion: 3, title: '', recurrence: null, google: { enabled: true }, experience: EMPTY_EXPERIENCE });
  });
});

describe('recurrence lines', () => {
  it('of simple recurrences', () => {
    expect(recurrenceLines(eventRecord({ recurrence: { frequency: 'weekly', interval: 2, count: 10, until: null } })).lines).toEqual([
      'RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=10',
    ]);
    expect(recurrenceLines(eventRecord({ recurrence: { frequency: 'daily', interval: 1, count: null, until: '2026-05-10' } }))).toEqual({
      lines: ['RRULE:FREQ=DAILY;INTERVAL=1;UNTIL=20260510T155959Z'],
      duration: 'PT3600S', ruleStart: SHANGHAI.start, ruleEnd: SHANGHAI.end, timeZone: 'Asia/Shanghai',
    });
    expect(recurrenceLines(eventRecord({ schedule: ALL_DAY, recurrence: { frequency: 'daily', interval: 1, count: null, until: '2026-05-10' } }))).toEqual({
      lines: ['RRULE:FREQ=DAILY;INTERVAL=1;UNTIL=20260510'], duration: null, ruleStart: null, ruleEnd: null, timeZone: null,
    });
    expect(recurrenceLines(eventRecord()).lines).toEqual([]);
  });

  const foldStart = { kind: 'timed', start: '2026-10-25T01:30:00Z', end: '2026-10-25T02:30:00Z', timeZone: 'Europe/Paris' };
  it('of a series that starts on the second reading of a fold', () => {
    const expected = {
      lines: ['RRULE:FREQ=DAILY;INTERVAL=1;COUNT=3', 'EXDATE:20261025T003000Z', 'RDATE:20261025T013000Z'],
      duration: 'PT3600S', ruleStart: '2026-10-25T00:30:00Z', ruleEnd: '2026-10-25T01:30:00Z', timeZone: 'Europe/Paris',
    };
    const simple = eventRecord({ schedule: foldStart, recurrence: { frequency: 'daily', interval: 1, count: 3, until: null } });
    expect(recurrenceLines(simple)).toEqual(expected);
    expect(recurrenceLinesV3(upgradeToV3(simple))).toEqual({
      ...expected,
      lines: [...expected.lines],
    });
    const v3 = eventRecordV3({ schedule: foldStart, recurrence: { kind: 'rfc5545', rules: ['RRULE:FREQ=DAILY;COUNT=3'], exceptions: [] } });
    expect(recurrenceLinesV3(v3).lines).toEqual(['RRULE:FREQ=DAILY;COUNT=3', 'EXDATE:20261025T003000Z', 'RDATE:20261025T013000Z']);
    expect(recurrenceLinesV3(eventRecordV3({ schedule: foldStart })).lines).toEqual([]);
    expect(recurrenceLinesV3(eventRecordV3({ schedule: ALL_DAY })).duration).toBeNull();
  });
});
