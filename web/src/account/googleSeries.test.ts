import { expect, test } from 'vitest';
import { createRecordV3 } from '../record/recordV3';
import { entityId, providerEvent, timed } from './googleMirrorFixtures';
import { googleInstanceId, googleMasterRecord, googleSeriesToRecord } from './googleSeries';

const master = providerEvent({ eventId: 'm', title: '周会', location: '会议室', schedule: timed('2026-03-05T01:00:00Z', '2026-03-05T02:00:00Z', 'Asia/Shanghai'), recurrence: ['RRULE:FREQ=WEEKLY'] });
const instance = (fields: object) =>
  providerEvent({ eventId: 'i', masterId: 'm', originalStart: { kind: 'instant', instant: '2026-03-12T09:00:00+08:00', timeZone: null }, title: '周会', location: '会议室', schedule: timed('2026-03-12T01:00:00Z', '2026-03-12T02:00:00Z', 'Asia/Shanghai'), ...fields });

test('instance ids: date digits, or the UTC instant to the second', () => {
  expect(googleInstanceId('m', { kind: 'date', date: '2026-03-05' })).toBe('m_20260305');
  expect(googleInstanceId('m', { kind: 'instant', instant: '2026-03-05T01:00:00.5Z', timeZone: 'UTC' })).toBe('m_20260305T010000Z');
});

test('a changed instance patches only what differs from its generated occurrence', () => {
  const record = googleMasterRecord(entityId(), master, [instance({ title: '改期', schedule: timed('2026-03-12T03:00:00Z', '2026-03-12T04:00:00Z', 'Asia/Shanghai') })]);
  expect(record?.recurrence?.exceptions).toEqual([
    {
      originalStart: { kind: 'instant', instant: '2026-03-12T01:00:00Z', timeZone: 'Asia/Shanghai' },
      status: 'modified',
      patch: { schedule: { kind: 'timed', start: '2026-03-12T03:00:00Z', end: '2026-03-12T04:00:00Z', timeZone: 'Asia/Shanghai' }, title: '改期' },
    },
  ]);
  expect(record).toMatchObject({ title: '周会', location: '会议室', createdAt: '2026-01-01T00:00:00Z', google: { enabled: true, includeBody: true, includeLocation: true } });
  expect(googleMasterRecord(entityId(), master, [instance({})])?.recurrence?.exceptions).toEqual([]);
});

test('what cannot be represented is reported with its field', () => {
  const base = createRecordV3({ id: entityId(), kind: 'event', title: '', schedule: { kind: 'timed', start: '2026-03-05T01:00:00Z', end: '2026-03-05T02:00:00Z', timeZone: 'Asia/Shanghai' } }, '2026-01-01T00:00:00Z');
  expect(googleSeriesToRecord(base, master, [instance({}), instance({})])).toEqual({ reason: 'unrepresentable', field: 'instances' });
  expect(googleSeriesToRecord(base, master, [instance({ originalStart: { kind: 'date', date: '2026-03-12' } })])).toEqual({ reason: 'unrepresentable', field: 'originalStart.kind' });
  expect(googleSeriesToRecord(base, providerEvent({ eventId: 'm', status: 'cancelled', content: null }), [])).toEqual({ reason: 'unrepresentable', field: 'master' });
});
