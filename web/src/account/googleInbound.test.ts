import { expect, test } from 'vitest';
import { failure } from '../record/testRecords';
import { checkGoogleInbound } from './googleInbound';
import { allDay } from './googleMirrorFixtures';

const event = (id = 'e') => ({ id, title: '', body: '', location: '', schedule: allDay('2026-03-05', '2026-03-06') });
const calendar = (changes: object = {}) => ({ id: 'work', name: '工作', events: [event()], updatedAt: '2026-03-01T08:00:00+08:00', error: false, ...changes });

test('a valid answer comes back in normal form', () => {
  expect(checkGoogleInbound({ calendars: [calendar()] }).calendars[0]).toMatchObject({ updatedAt: '2026-03-01T00:00:00Z', events: [{ id: 'e' }] });
  expect(checkGoogleInbound({ calendars: Array.from({ length: 10 }, () => calendar({ updatedAt: null })) }).calendars).toHaveLength(10);
});

test.each([
  ['a member outside the answer', { calendars: [], more: 1 }],
  ['eleven calendars', { calendars: Array.from({ length: 11 }, () => calendar()) }],
  ['a calendar without "error"', { calendars: [{ ...calendar(), error: undefined }] }],
  ['an error flag that is not a boolean', { calendars: [calendar({ error: 'no' })] }],
  ['an event with a member outside it', { calendars: [calendar({ events: [{ ...event(), extra: 1 }] })] }],
  ['an event without id', { calendars: [calendar({ events: [{ ...event(), id: '' }] })] }],
  ['more than 10,000 events', { calendars: [calendar({ events: Array.from({ length: 10_001 }, () => event()) })] }],
  ['an update time that is no instant', { calendars: [calendar({ updatedAt: '2026-03-01' })] }],
  ['an array', [{ calendars: [] }]],
])('refuses %s', (_name, value) => {
  expect(failure(() => checkGoogleInbound(value)).code).toBe('INVALID_INPUT');
});
