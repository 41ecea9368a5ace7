import { describe, expect, it } from 'vitest';
import { emptyExperience } from './experience';
import { createRecord, isGoogleProjected, toRecordV2, validateRecord } from './record';
import type { Schedule } from './recordTypes';
import { eventRecord, NOW, OTHER_ID, RECORD_ID, withoutMember } from './testRecords';

const ALL_DAY = { kind: 'allDay', startDate: '2026-03-02', endDateExclusive: '2026-03-03' };
const DAILY = { frequency: 'daily', interval: 1, count: null, until: null };
const astral = '😀';

function failure(code: string, field?: string) {
  return expect.objectContaining({ name: 'DomainError', code, field });
}

describe('validateRecord refusals', () => {
  const cases: ReadonlyArray<readonly [string, unknown, string, string]> = [
    ['not an object', [eventRecord()], 'INVALID_INPUT', 'record'],
    ['an extra member', eventRecord({ extra: 1 }), 'INVALID_INPUT', 'record'],
    ['version 1 with experience null', eventRecord({ experience: null }), 'INVALID_INPUT', 'record'],
    ['version 2 without experience', eventRecord({ schemaVersion: 2 }), 'INVALID_INPUT', 'experience'],
    ['version 3', eventRecord({ schemaVersion: 3 }), 'INVALID_INPUT', 'schemaVersion'],
    ['version as text', eventRecord({ schemaVersion: '1' }), 'INVALID_INPUT', 'schemaVersion'],
    ['unknown kind', eventRecord({ kind: 'meeting' }), 'INVALID_INPUT', 'kind'],
    ['schedule not an object', eventRecord({ schedule: 'timed' }), 'INVALID_INPUT', 'schedule'],
    ['unknown schedule kind', eventRecord({ schedule: { kind: 'week' } }), 'INVALID_INPUT', 'schedule.kind'],
    ['schedule member of another kind', eventRecord({ schedule: { ...ALL_DAY, date: '2026-03-02' } }), 'INVALID_INPUT', 'schedule'],
    ['event without schedule', eventRecord({ schedule: { kind: 'none' } }), 'INVALID_INPUT', 'schedule.kind'],
    ['note with timed schedule', eventRecord({ kind: 'note', google: { enabled: false, includeBody: false, includeLocation: false } }), 'INVALID_INPUT', 'schedule.kind'],
    ['empty all-day range', eventRecord({ schedule: { ...ALL_DAY, endDateExclusive: '2026-03-02' } }), 'INVALID_TIME_RANGE', 'schedule.endDateExclusive'],
    ['bad all-day date', eventRecord({ schedule: { ...ALL_DAY, startDate: '2026-02-30' } }), 'INVALID_DATE', 'schedule.startDate'],
    ['timed start with fraction', eventRecord({ schedule: { kind: 'timed', start: '2026-03-02T01:00:00.5Z', end: '2026-03-02T02:00:00Z', timeZone: 'UTC' } }), 'INVALID_INSTANT', 'schedule.start'],
    ['timed end before start', eventRecord({ schedule: { kind: 'timed', start: '2026-03-02T01:00:00Z', end: '2026-03-02T09:00:00+08:00', timeZone: 'UTC' } }), 'INVALID_TIME_RANGE', 'schedule.end'],
    ['timed offset zone', eventRecord({ schedule: { kind: 'timed', start: '2026-03-02T01:00:00Z', end: '2026-03-02T02:00:00Z', timeZone: '+08:00' } }), 'INVALID_TIME_ZONE', 'schedule.timeZone'],
    ['completed note', eventRecord({ kind: 'note', status: 'completed', schedule: { kind: 'none' } }), 'INVALID_INPUT', 'status'],
    ['21 tags', eventRecord({ tags: Array.from({ length: 21 }, (_, i) => `t${i}`) }), 'INVALID_INPUT', 'tags'],
    ['11 links', eventRecord({ links: Array(11).fill('https://a.example') }), 'INVALID_INPUT', 'links'],
    ['tags beat links', eventRecord({ tags: 'x', links: 'y' }), 'INVALID_INPUT', 'tags'],
    ['list sizes beat tag content', eventRecord({ tags: [''], links: Array(11).fill('x') }), 'INVALID_INPUT', 'links'],
    ['tags equal after trimming', eventRecord({ tags: ['工作', ' 工作\u3000'] }), 'INVALID_INPUT', 'tags'],
    ['tag of 41 code points', eventRecord({ tags: ['a'.repeat(41)] }), 'INVALID_INPUT', 'tags'],
    ['blank tag', eventRecord({ tags: ['\ufeff '] }), 'INVALID_INPUT', 'tags'],
    ['ftp link', eventRecord({ links: ['ftp://a.example'] }), 'INVALID_URL', 'links'],
    ['link with credentials', eventRecord({ links: ['https://user:pw@a.example'] }), 'INVALID_URL', 'links'],
    ['link with user name', eventRecord({ links: ['https://user@a.example'] }), 'INVALID_URL', 'links'],
    ['link without host', eventRecord({ links: ['https:'] }), 'INVALID_URL', 'links'],
    ['relative link', eventRecord({ links: ['/path'] }), 'INVALID_URL', 'links'],
    ['link with inner line feed', eventRecord({ links: ['https://a.exa\nmple'] }), 'INVALID_URL', 'links'],
    ['blank link', eventRecord({ links: ['   '] }), 'INVALID_INPUT', 'links'],
    ['google not an object', eventRecord({ google: true }), 'INVALID_INPUT', 'google'],
    ['google with extra member', eventRecord({ google: { enabled: true, includeBody: false, includeLocation: false, x: 1 } }), 'INVALID_INPUT', 'google'],
    ['google.includeBody not boolean', eventRecord({ google: { enabled: true, includeBody: 0, includeLocation: false } }), 'INVALID_INPUT', 'google.includeBody'],
    ['enabled note', eventRecord({ kind: 'note', schedule: { kind: 'none' } }), 'INVALID_INPUT', 'google.enabled'],
    ['unknown channel', eventRecord({ reminderChannel: 'push' }), 'INVALID_INPUT', 'reminderChannel'],
    ['google channel without projection', eventRecord({ reminderChannel: 'google', google: { enabled: false, includeBody: false, includeLocation: false } }), 'INVALID_INPUT', 'reminderChannel'],
    ['reminder of 40,321 minutes', eventRecord({ reminderMinutes: 40_321 }), 'INVALID_INPUT', 'reminderMinutes'],
    ['fractional reminder', eventRecord({ reminderMinutes: 1.5 }), 'INVALID_INPUT', 'reminderMinutes'],
    ['reminder without schedule', eventRecord({ kind: 'task', schedule: { kind: 'none' }, reminderMinutes: 0 }), 'INVALID_INPUT', 'reminderMinutes'],
    ['bad createdAt', eventRecord({ createdAt: '2026-01-01' }), 'INVALID_INSTANT', 'createdAt'],
    ['impossible updatedAt date', eventRecord({ updatedAt: '2026-02-30T00:00:00Z' }), 'INVALID_DATE', 'updatedAt'],
    ['missing deletedAt', withoutMember(eventRecord(), 'deletedAt'), 'INVALID_INSTANT', 'deletedAt'],
    ['createdAt checked before updatedAt', eventRecord({ createdAt: 'x', updatedAt: 'y' }), 'INVALID_INSTANT', 'createdAt'],
    ['UUID version 0', eventRecord({ id: '3f2504e0-4f89-01d3-9a0c-0305e82c3301' }), 'INVALID_UUID', 'id'],
    ['UUID version 9', eventRecord({ id: '3f2504e0-4f89-91d3-9a0c-0305e82c3301' }), 'INVALID_UUID', 'id'],
    ['UUID variant c', eventRecord({ id: '3f2504e0-4f89-41d3-ca0c-0305e82c3301' }), 'INVALID_UUID', 'id'],
    ['title of spaces', eventRecord({ title: ' \t\u3000 ' }), 'INVALID_INPUT', 'title'],
    ['title of 201 code points', eventRecord({ title: astral.repeat(201) }), 'INVALID_INPUT', 'title'],
    ['title with unpaired surrogate', eventRecord({ title: 'a\ud800b' }), 'INVALID_INPUT', 'title'],
    ['title with NUL', eventRecord({ title: 'a\u0000' }), 'INVALID_INPUT', 'title'],
    ['body of 100,001 code points', eventRecord({ body: 'b'.repeat(100_001) }), 'INVALID_INPUT', 'body'],
    ['unknown priority', eventRecord({ priority: 'low' }), 'INVALID_INPUT', 'priority'],
    ['recurrence on a date schedule', eventRecord({ kind: 'milestone', schedule: { kind: 'date', date: '2026-03-02' }, recurrence: DAILY }), 'INVALID_RECURRENCE', 'recurrence'],
    ['recurrence not an object', eventRecord({ recurrence: 'daily' }), 'INVALID_INPUT', 'recurrence'],
    ['yearly recurrence', eventRecord({ recurrence: { ...DAILY, frequency: 'yearly' } }), 'INVALID_INPUT', 'recurrence.frequency'],
    ['interval 31', eventRecord({ recurrence: { ...DAILY, interval: 31 } }), 'INVALID_RECURRENCE', 'recurrence.interval'],
    ['interval 0', eventRecord({ recurrence: { ...DAILY, interval: 0 } }), 'INVALID_RECURRENCE', 'recurrence.interval'],
    ['count 366', eventRecord({ recurrence: { ...DAILY, count: 366 } }), 'INVALID_RECURRENCE', 'recurrence.count'],
    ['count and until', eventRecord({ recurrence: { ...DAILY, count: 2, until: '2026-04-01' } }), 'INVALID_RECURRENCE', 'recurrence'],
    ['recurrence without until', eventRecord({ recurrence: withoutMember(DAILY, 'until') }), 'INVALID_DATE', 'recurrence.until'],
    ['until before the first local date', eventRecord({ schedule: { kind: 'timed', start: '2026-03-01T17:00:00Z', end: '2026-03-01T18:00:00Z', timeZone: 'Asia/Shanghai' }, recurrence: { ...DAILY, until: '2026-03-01' } }), 'INVALID_RECURRENCE', 'recurrence.until'],
    ['location of 301 code points', eventRecord({ location: 'l'.repeat(301) }), 'INVALID_INPUT', 'location'],
    ['title checked after instants', eventRecord({ title: '', createdAt: 'x' }), 'INVALID_INSTANT', 'createdAt'],
    ['schedule checked before status', eventRecord({ status: 'done', schedule: { kind: 'x' } }), 'INVALID_INPUT', 'schedule.kind'],
  ];

  it.each(cases)('%s', (_name, value, code, field) => {
    expect(() => validateRecord(value)).toThrow(failure(code, field));
  });
});

describe('validateRecord normal form', () => {
  it('lower-cases the id, trims title, tags and links, canonicalises instants, keeps the rest', () => {
    const record = validateRecord(
      eventRecord({
        id: RECORD_ID.toUpperCase(),
        title: `  ${astral.repeat(200)}\n`,
        body: '  正文  ',
        location: ' 北京 ',
        tags: [' 工作 ', '工作x', 'Work', 'work'],
        links: [' https://a.example/x ', 'https://a.example/x '],
        createdAt: '2026-01-01T08:00:00.120+08:00',
        schedule: { kind: 'timed', start: '2026-03-02T09:00:00+08:00', end: '2026-03-02T02:00:00Z', timeZone: 'asia/shanghai' },
      }),
    );
    expect(record).toMatchObject({
      id: RECORD_ID,
      title: astral.repeat(200),
      body: '  正文  ',
      location: ' 北京 ',
      tags: ['工作', '工作x', 'Work', 'work'],
      links: ['https://a.example/x', 'https://a.example/x'],
      createdAt: '2026-01-01T00:00:00.12Z',
      schedule: { kind: 'timed', start: '2026-03-02T01:00:00Z', end: '2026-03-02T02:00:00Z', timeZone: 'asia/shanghai' },
    });
  });

  it('lists members in model order whatever the input order', () => {
    const input = eventRecord({ recurrence: { until: null, count: 3, interval: 1, frequency: 'weekly' } });
    const shuffled = Object.fromEntries(Object.entries(input).reverse());
    const record = validateRecord(shuffled);
    expect(Object.keys(record)).toEqual(Object.keys(eventRecord()));
    expect(Object.keys(record.recurrence ?? {})).toEqual(['frequency', 'interval', 'count', 'until']);
    expect(JSON.stringify(validateRecord(record))).toBe(JSON.stringify(record));
  });

  it('accepts the boundary values', () => {
    const tags = Array.from({ length: 20 }, (_, i) => `${'t'.repeat(38)}${String(i).padStart(2, '0')}`);
    const record = validateRecord(
      eventRecord({ tags, links: Array(10).fill('http://h'), reminderMinutes: 40_320, recurrence: { ...DAILY, count: 365, interval: 30 } }),
    );
    expect(record.tags).toHaveLength(20);
    expect(validateRecord(eventRecord({ reminderMinutes: 0 })).reminderMinutes).toBe(0);
    expect(validateRecord(eventRecord({ kind: 'task', status: 'completed' })).status).toBe('completed');
  });

  it('accepts an until on the first local date in the schedule zone', () => {
    const schedule = { kind: 'timed', start: '2026-03-01T17:00:00Z', end: '2026-03-01T18:00:00Z', timeZone: 'Asia/Shanghai' };
    expect(validateRecord(eventRecord({ schedule, recurrence: { ...DAILY, until: '2026-03-02' } })).recurrence?.until).toBe('2026-03-02');
  });
});

describe('createRecord', () => {
  it('fills the defaults of a new version 1 record', () => {
    const schedule: Schedule = { kind: 'date', date: '2026-03-02' };
    expect(createRecord({ id: RECORD_ID, kind: 'task', title: ' 买菜 ', schedule }, NOW)).toEqual({
      schemaVersion: 1, id: RECORD_ID, kind: 'task', title: '买菜', body: '', status: 'active', priority: 'normal',
      tags: [], links: [], schedule, recurrence: null, location: '',
      google: { enabled: false, includeBody: false, includeLocation: false },
      reminderMinutes: null, reminderChannel: 'local', deletedAt: null, createdAt: NOW, updatedAt: NOW,
    });
  });

  it('enables Google projection for events only and lets fields replace defaults', () => {
    const event = createRecord({ id: RECORD_ID, kind: 'event', title: 'e', schedule: eventRecord().schedule as Schedule, priority: 'high' }, NOW);
    expect(event.google.enabled).toBe(true);
    expect(event.priority).toBe('high');
    expect(() => createRecord({ id: RECORD_ID, kind: 'note', title: '', schedule: { kind: 'none' } }, NOW)).toThrow(failure('INVALID_INPUT', 'title'));
  });
});

describe('toRecordV2', () => {
  it('gives a version 1 record the empty experience and keeps a version 2 record its own', () => {
    const v2 = toRecordV2(validateRecord(eventRecord()));
    expect(v2).toMatchObject({ schemaVersion: 2, experience: emptyExperience() });
    const withSeries = toRecordV2(v2, { ...emptyExperience(), seriesId: OTHER_ID.toUpperCase() });
    expect(withSeries.schemaVersion === 2 && withSeries.experience.seriesId).toBe(OTHER_ID);
    const again = toRecordV2(withSeries);
    expect(again.schemaVersion === 2 && again.experience.seriesId).toBe(OTHER_ID);
  });
});

describe('isGoogleProjected', () => {
  it.each([
    [{}, true],
    [{ deletedAt: NOW }, false],
    [{ google: { enabled: false, includeBody: false, includeLocation: false } }, false],
    [{ kind: 'task', schedule: { kind: 'none' } }, false],
  ])('%j gives %s', (changes, expected) => {
    expect(isGoogleProjected(validateRecord(eventRecord(changes)))).toBe(expected);
  });
});
