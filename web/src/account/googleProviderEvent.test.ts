import { expect, test } from 'vitest';
import { failure } from '../record/testRecords';
import { allDay, providerEvent, timed } from './googleMirrorFixtures';
import { checkGoogleProviderEvent } from './googleProviderEvent';

test('reads identity, status and content in normal form; other stored members pass', () => {
  const event = providerEvent({ eventId: 'e1', masterId: 'm', originalStart: { kind: 'instant', instant: '2026-03-05T09:00:00+08:00', timeZone: null }, schedule: timed('2026-03-05T09:00:00+08:00', '2026-03-05T10:00:00+08:00', 'Asia/Shanghai') });
  expect(checkGoogleProviderEvent(event)).toEqual({
    identity: { eventId: 'e1', masterId: 'm', originalStart: { kind: 'instant', instant: '2026-03-05T01:00:00Z', timeZone: null } },
    status: 'confirmed',
    content: { title: 'e1', body: '', location: '', schedule: { kind: 'timed', start: '2026-03-05T01:00:00Z', end: '2026-03-05T02:00:00Z', timeZone: 'Asia/Shanghai' }, recurrence: [] },
  });
  expect(checkGoogleProviderEvent(providerEvent({ eventId: 'c', status: 'cancelled', content: null })).content).toBeNull();
});

const base = { eventId: 'e1' };
test.each([
  ['an instance without original start', { ...base, masterId: 'm' }, 'identity'],
  ['an original start without master', { ...base, originalStart: { kind: 'date', date: '2026-03-05' } }, 'identity'],
  ['a master id equal to the event id', { ...base, masterId: 'e1', originalStart: { kind: 'date', date: '2026-03-05' } }, 'identity'],
  ['an event id with a control character', { eventId: 'e\u0001' }, 'identity.eventId'],
  ['an empty event id', { eventId: '' }, 'identity.eventId'],
  ['an unknown status', { ...base, status: 'Confirmed' }, 'status'],
  ['a confirmed event without content', { ...base, content: null }, 'content'],
  ['a title with NUL', { ...base, title: 'a\u0000' }, 'content.title'],
  ['a title of 4097 units', { ...base, title: 'x'.repeat(4097) }, 'content.title'],
  ['a date schedule', { ...base, schedule: { kind: 'date', date: '2026-03-05' } }, 'content.schedule.kind'],
  ['a recurrence line of another property', { ...base, recurrence: ['DTSTART:20260305'] }, 'content.recurrence'],
  ['recurrence lines on an instance', { ...base, masterId: 'm', originalStart: { kind: 'date', date: '2026-03-05' }, recurrence: ['RRULE:FREQ=DAILY'] }, 'content.recurrence'],
])('refuses %s', (_name, fields, field) => {
  expect(failure(() => checkGoogleProviderEvent(providerEvent(fields as never)))).toEqual({ code: 'INVALID_INPUT', field });
});

test.each([
  ['an all-day schedule without days', allDay('2026-03-05', '2026-03-05'), 'INVALID_TIME_RANGE', 'content.schedule.endDateExclusive'],
  ['a fraction of a second', timed('2026-03-05T01:00:00.5Z', '2026-03-05T02:00:00Z'), 'INVALID_INSTANT', 'content.schedule.start'],
])('refuses %s', (_name, schedule, code, field) => {
  expect(failure(() => checkGoogleProviderEvent(providerEvent({ ...base, schedule })))).toEqual({ code, field });
});

test('a timed schedule may have no length but not end before it starts', () => {
  expect(checkGoogleProviderEvent(providerEvent({ ...base, schedule: timed('2026-03-05T01:00:00Z', '2026-03-05T01:00:00Z') })).content?.schedule).toMatchObject({ start: '2026-03-05T01:00:00Z' });
  expect(failure(() => checkGoogleProviderEvent(providerEvent({ ...base, schedule: timed('2026-03-05T02:00:00Z', '2026-03-05T01:00:00Z') })))).toEqual({
    code: 'INVALID_TIME_RANGE',
    field: 'content.schedule.end',
  });
});
