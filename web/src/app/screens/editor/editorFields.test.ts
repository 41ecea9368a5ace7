import { describe, expect, it } from 'vitest';
import { validateRecord, type Record } from '../../../record';
import { eventRecord } from '../../../record/testRecords';
import { occurrenceAsRecord, splitSeries } from '../../../occurrences';
import { parseQuickCapture } from '../../capture';
import { applyCapture, changeKind, editorFieldsFromRecord, updateField } from './editorFields';
import { linksOf, recordFromEditorFields, tagsOf } from './recordFromEditorFields';

const zone = 'Asia/Shanghai';
const now = '2026-03-01T00:00:00Z';
const newIds = () => {
  let n = 0;
  return () => `10000000-0000-4000-8000-${String(++n).padStart(12, '0')}`;
};

describe('initial fields', () => {
  it('a new event on 10 March starts 09:00, lasts the default duration and has the default reminders', () => {
    const fields = editorFieldsFromRecord(null, 'event', '2026-03-10', { timeZone: zone });
    expect([fields.mode, fields.start, fields.end, fields.reminder, fields.google]).toEqual(['timed', '2026-03-10T09:00', '2026-03-10T10:00', '1440,120,60', true]);
    expect(editorFieldsFromRecord(null, 'event', '2026-03-10', { timeZone: zone, durationMinutes: 90 }).end).toBe('2026-03-10T10:30');
    expect(editorFieldsFromRecord(null, 'note', '2026-03-10', { timeZone: zone }).reminder).toBe('none');
  });

  it('an existing timed record reads in its own zone and round-trips to the same record', () => {
    const record = validateRecord(eventRecord({ tags: ['a', 'b'], links: ['https://example.com'] }));
    const fields = editorFieldsFromRecord(record, 'event', '2026-03-10', { timeZone: 'Europe/Paris' });
    expect([fields.start, fields.end, fields.timeZone, fields.tags, fields.links]).toEqual(['2026-03-02T09:00', '2026-03-02T10:00', zone, 'a, b', 'https://example.com']);
    const back = recordFromEditorFields(fields, record, { now: record.updatedAt });
    expect(back).toEqual(record);
  });

  it('a local time in a fold remembers which of the two instants was stored', () => {
    // 2026-10-25 02:30 happens twice in Paris; 00:30Z is the earlier, 01:30Z the later.
    const record = validateRecord(
      eventRecord({ schedule: { kind: 'timed', start: '2026-10-25T01:30:00Z', end: '2026-10-25T03:00:00Z', timeZone: 'Europe/Paris' } }),
    );
    const fields = editorFieldsFromRecord(record, 'event', '2026-10-25', { timeZone: zone });
    expect([fields.start, fields.startChoice, fields.endChoice]).toEqual(['2026-10-25T02:30', 'later', 'reject']);
    expect(recordFromEditorFields(fields, record, { now: record.updatedAt }).schedule).toEqual(record.schedule);
    expect(() => recordFromEditorFields({ ...fields, startChoice: 'reject' }, record, { now })).toThrow('AMBIGUOUS_LOCAL_TIME');
    expect(() => recordFromEditorFields({ ...fields, start: '2026-03-29T02:30' }, record, { now })).toThrow('NONEXISTENT_LOCAL_TIME');
  });
});

describe('new records', () => {
  it.each([
    ['event', '1440,120,60,10', 2],
    ['event', '60', 1],
    ['note', 'none', 1],
    ['milestone', 'none', 1],
    ['task', 'none', 1],
  ] as const)('a new %s with reminders %s is schema %i', (kind, reminder, version) => {
    const fields = { ...editorFieldsFromRecord(null, kind, '2026-03-10', { timeZone: zone }), title: '新的', reminder };
    const record = recordFromEditorFields(fields, null, { now, newId: newIds() });
    expect([record.kind, record.schemaVersion, record.createdAt, record.id]).toEqual([kind, version, now, '10000000-0000-4000-8000-000000000001']);
  });
});

describe('field changes', () => {
  const base = editorFieldsFromRecord(null, 'event', '2026-03-10', { timeZone: zone, durationMinutes: 90 });

  it.each([
    ['a 90-minute event moved two hours keeps its length', base, '2026-03-10T11:00', '2026-03-10T12:30'],
    ['across midnight', base, '2026-03-10T23:00', '2026-03-11T00:30'],
    ['a start not before its end leaves the end', { ...base, end: '2026-03-10T09:00' }, '2026-03-10T11:00', '2026-03-10T09:00'],
    ['an unreadable start leaves the end', base, '2026-03-10T', '2026-03-10T10:30'],
  ])('%s', (_name, fields, start, end) => {
    expect(updateField(fields, 'start', start).end).toBe(end);
  });

  it('changing kind resets mode, Google, reminders and channel', () => {
    const note = changeKind({ ...base, reminderChannel: 'google' }, 'note');
    expect([note.mode, note.google, note.reminder, note.reminderChannel]).toEqual(['none', false, 'none', 'local']);
  });

  it('a completed task turned into a note is saved active', () => {
    const task = validateRecord(eventRecord({ kind: 'task', status: 'completed', google: { enabled: false, includeBody: false, includeLocation: false } }));
    const fields = changeKind(editorFieldsFromRecord(task, 'task', '2026-03-10', { timeZone: zone }), 'note');
    expect(recordFromEditorFields(fields, task, { now }).status).toBe('active');
  });

  it('tags and links are split, trimmed and deduplicated', () => {
    expect(tagsOf('a,b，a, ,c')).toEqual(['a', 'b', 'c']);
    expect(linksOf('  https://a.example  \r\n\n https://b.example\n')).toEqual(['https://a.example', 'https://b.example']);
  });

  it('an applied capture fills date, time, one hour and its reminder', () => {
    const capture = parseQuickCapture('明天下午3点开会，提前半小时提醒', { now: '2026-03-10T02:00:00Z', timeZone: zone });
    const fields = applyCapture({ ...base, tags: 'x' }, capture);
    expect([fields.kind, fields.mode, fields.start, fields.end, fields.reminder, fields.google, fields.tags, fields.title]).toEqual([
      'event', 'timed', '2026-03-11T15:00', '2026-03-11T16:00', '30', false, '', '开会',
    ]);
    const undated = applyCapture(base, parseQuickCapture('买牛奶', { now: '2026-03-10T02:00:00Z', timeZone: zone }));
    expect([undated.kind, undated.mode]).toEqual(['note', 'none']);
  });
});

describe('series scopes', () => {
  const series = validateRecord(
    eventRecord({
      schedule: { kind: 'timed', start: '2026-03-02T01:00:00Z', end: '2026-03-02T02:00:00Z', timeZone: zone },
      recurrence: { frequency: 'weekly', interval: 1, count: 10, until: null },
    }),
  );
  const third = { kind: 'timed', start: '2026-03-16T01:00:00Z', end: '2026-03-16T02:00:00Z', timeZone: zone } as const;

  it('"following" on the third of ten keeps two and starts a new series of eight', () => {
    const opened = occurrenceAsRecord(series, third, 'following');
    const fields = editorFieldsFromRecord(opened, 'event', '2026-03-16', { timeZone: zone });
    expect([fields.start, fields.endRule, fields.count]).toEqual(['2026-03-16T09:00', 'count', 8]);
    const edited = recordFromEditorFields({ ...fields, title: '新系列' }, opened, { now });
    const written: Record[] = splitSeries(series, third, edited, 'following', newIds());
    expect(written.map((record) => [record.id === series.id, record.recurrence?.count, record.title])).toEqual([
      [true, 2, '会议'],
      [false, 8, '新系列'],
    ]);
  });
});
