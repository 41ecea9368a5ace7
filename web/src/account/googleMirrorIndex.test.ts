import { describe, expect, test } from 'vitest';
import { filterGoogleFallback, needsGoogleFallback } from './googleFallback';
import { compareGoogleEvents, eventsByDay, type GoogleIndexEvent } from './googleIndexEvent';
import { allDay, entity, mirrorView, synced, timed } from './googleMirrorFixtures';
import { googleMirrorIndex, hasMirrorCursor } from './googleMirrorIndex';

const weekly = ['RRULE:FREQ=WEEKLY'];
const master = { eventId: 'm1', title: '周会', schedule: timed('2026-03-05T01:00:00Z', '2026-03-05T02:00:00Z', 'Asia/Shanghai'), recurrence: weekly };
const instant = (value: string) => ({ kind: 'instant', instant: value, timeZone: 'Asia/Shanghai' });
const ids = (events: readonly GoogleIndexEvent[]) => events.map((event) => event.id);
const march = (index: ReturnType<typeof googleMirrorIndex>) => index.inRange('2026-03-01', '2026-04-01', 'Asia/Shanghai');

describe('calendars', () => {
  test('a calendar without status or never synced falls back; a paused one after a sync is ready and stale', () => {
    const view = mirrorView([], [synced('work'), synced('home', 'paused'), { calendarId: 'new', state: 'syncing', lastSyncedAt: null }]);
    const index = googleMirrorIndex(view, ['work', 'home', 'new', 'unknown']);
    expect(index).toMatchObject({ ready: ['work', 'home'], stale: ['home'], fallbackCalendars: ['new', 'unknown'] });
    expect(needsGoogleFallback(index)).toBe(true);
    expect(needsGoogleFallback(googleMirrorIndex(view, ['work']))).toBe(false);
    expect(needsGoogleFallback(null)).toBe(true);
  });

  test('the same view and ids give the same index; a cursor is needed first', () => {
    const view = mirrorView([]);
    expect(googleMirrorIndex(view, ['work', 'home'])).toBe(googleMirrorIndex(view, ['home', 'work']));
    expect(googleMirrorIndex(view, ['work'])).not.toBe(googleMirrorIndex(view, ['work', 'home']));
    expect([hasMirrorCursor(view), hasMirrorCursor({ ...view, metadata: { ...view.metadata, cursor: null } }), hasMirrorCursor(null)]).toEqual([true, false, false]);
  });
});

describe('series', () => {
  test('a moved instance carries its real id and schedule; the other occurrences carry instance ids', () => {
    const moved = { eventId: 'real-moved', masterId: 'm1', originalStart: instant('2026-03-12T01:00:00Z'), title: '周会', schedule: timed('2026-03-12T06:00:00Z', '2026-03-12T07:00:00Z', 'Asia/Shanghai') };
    const events = march(googleMirrorIndex(mirrorView([entity('work', master), entity('work', moved)]), ['work']));
    expect(ids(events)).toEqual(['m1_20260305T010000Z', 'real-moved', 'm1_20260319T010000Z', 'm1_20260326T010000Z']);
    expect(events[1]).toMatchObject({ schedule: { start: '2026-03-12T06:00:00Z' }, calendarId: 'work', calendarName: 'work 日历', title: '周会' });
  });

  test('an all-day master\'s occurrences end in the date digits; a cancelled instance removes its occurrence', () => {
    const holiday = { eventId: 'h', title: '休', schedule: allDay('2026-03-02', '2026-03-03'), recurrence: weekly };
    const cancelled = { eventId: 'h_x', masterId: 'h', originalStart: { kind: 'date', date: '2026-03-09' }, status: 'cancelled', content: null };
    const events = march(googleMirrorIndex(mirrorView([entity('work', holiday), entity('work', cancelled)]), ['work']));
    expect(ids(events)).toEqual(['h_20260302', 'h_20260316', 'h_20260323', 'h_20260330']);
  });

  test('an instance identical to its occurrence changes nothing but its id', () => {
    const same = { ...master, eventId: 'same', masterId: 'm1', originalStart: instant('2026-03-19T01:00:00Z'), recurrence: [] };
    same.schedule = timed('2026-03-19T01:00:00Z', '2026-03-19T02:00:00Z', 'Asia/Shanghai');
    const events = march(googleMirrorIndex(mirrorView([entity('work', master), entity('work', same)]), ['work']));
    expect(events[2]).toMatchObject({ id: 'same', title: '周会', schedule: { start: '2026-03-19T01:00:00Z' } });
  });

  test.each([
    ['an instance off the rules', [{ eventId: 'off', masterId: 'm1', originalStart: instant('2026-03-06T01:00:00Z') }]],
    [
      'more than 1000 instances',
      Array.from({ length: 1001 }, (_, n) => ({
        eventId: `i${n}`,
        masterId: 'm1',
        originalStart: instant(new Date(Date.parse('2026-03-05T01:00:00Z') + n * 7 * 86_400_000).toISOString().replace('.000', '')),
        status: 'cancelled',
        content: null,
      })),
    ],
    ['a changed instance that fails the event check', [{ eventId: 'bad', masterId: 'm1', originalStart: instant('2026-03-12T01:00:00Z'), title: 'x\u0000' }]],
  ])('%s makes the whole master a fallback master', (_name, instances) => {
    const index = googleMirrorIndex(mirrorView([entity('work', master), ...instances.map((fields) => entity('work', fields as never))]), ['work']);
    expect(march(index)).toEqual([]);
    expect(index.fallbackMasters.get('work')).toEqual(new Set(['m1']));
    expect(needsGoogleFallback(index)).toBe(true);
  });

  test('a master whose expansion fails in a range leaves the mirror and falls back', () => {
    const daily = { eventId: 'tick', schedule: timed('2026-03-01T00:00:00Z', '2026-03-01T00:10:00Z'), recurrence: ['RRULE:FREQ=DAILY'] };
    const index = googleMirrorIndex(mirrorView([entity('work', daily), entity('work', { eventId: 's' })]), ['work']);
    expect(needsGoogleFallback(index)).toBe(false);
    expect(ids(index.inRange('2026-03-01', '2026-03-11', 'UTC'))).toHaveLength(11);
    expect(ids(index.inRange('2026-03-01', '2032-01-01', 'UTC'))).toEqual(['s']);
    expect(index.fallbackMasters.get('work')).toEqual(new Set(['tick']));
    expect(needsGoogleFallback(index)).toBe(true);
    expect(ids(index.inRange('2026-03-02', '2026-03-03', 'UTC'))).toEqual([]);
  });
});

describe('what is shown', () => {
  test('instances of a cancelled master are hidden; instances of a missing master are singles', () => {
    const index = googleMirrorIndex(
      mirrorView([
        entity('work', { eventId: 'gone', status: 'cancelled', content: null }),
        entity('work', { eventId: 'gone_1', masterId: 'gone', originalStart: instant('2026-03-05T01:00:00Z') }),
        entity('work', { eventId: 'orphan_1', masterId: 'absent', originalStart: instant('2026-03-05T01:00:00Z') }),
        entity('work', { eventId: 'orphan_2', masterId: 'absent', originalStart: instant('2026-03-06T01:00:00Z'), status: 'cancelled', content: null }),
      ]),
      ['work'],
    );
    expect(ids(march(index))).toEqual(['orphan_1']);
  });

  test('linked events, skipped ids, unready calendars and entities without an event are not shown', () => {
    const projected = `c${'0'.repeat(32)}g1v`;
    const index = googleMirrorIndex(
      mirrorView(
        [
          entity('work', { eventId: 'linked' }, '3f2504e0-4f89-41d3-9a0c-0305e82c3301'),
          entity('work', { eventId: projected }),
          entity('work', { eventId: `${projected}_x`, masterId: projected, originalStart: instant('2026-03-05T01:00:00Z') }),
          entity('pending', { eventId: 'later' }),
          { entityId: 'e', confirmed: null },
          { entityId: 'f', confirmed: { calendarId: 'work', linkedRecordId: null, event: null } },
          entity('work', { eventId: 'shown' }),
        ],
        [synced('work'), { calendarId: 'pending', state: 'syncing', lastSyncedAt: null }],
      ),
      ['work', 'pending'],
    );
    expect(ids(march(index))).toEqual(['shown']);
  });

  test('a ninth cached range drops the first; a cached range gives the same frozen list', () => {
    const index = googleMirrorIndex(mirrorView([entity('work', { eventId: 'one' })]), ['work']);
    const first = index.inRange('2026-03-01', '2026-03-08', 'UTC');
    expect(Object.isFrozen(first)).toBe(true);
    expect(Object.isFrozen(first[0])).toBe(true);
    expect(index.inRange('2026-03-01', '2026-03-08', 'UTC')).toBe(first);
    const later = Array.from({ length: 7 }, (_, n) => index.inRange('2026-02-01', `2026-02-${String(n + 12)}`, 'UTC'));
    expect(index.inRange('2026-03-01', '2026-03-08', 'UTC')).toBe(first);
    // The ninth range drops the one stored first; the other seven stay.
    index.inRange('2026-01-01', '2026-01-02', 'UTC');
    expect(later.map((list, n) => index.inRange('2026-02-01', `2026-02-${String(n + 12)}`, 'UTC') === list)).toEqual(Array(7).fill(true));
    const again = index.inRange('2026-03-01', '2026-03-08', 'UTC');
    expect(again).not.toBe(first);
    expect(again).toEqual(first);
  });
});

describe('order, days and fallback', () => {
  const event = (id: string, schedule: unknown, calendarId = 'a'): GoogleIndexEvent =>
    ({ id, title: id, body: '', location: '', schedule, calendarId, calendarName: '' }) as GoogleIndexEvent;

  test('instants compare by time value; an all-day event comes before the timed ones of its date', () => {
    const events = [
      event('late-text', timed('2026-03-05T02:00:00Z', '2026-03-05T03:00:00Z')),
      event('offset', timed('2026-03-05T09:00:00+08:00', '2026-03-05T10:00:00+08:00')),
      event('whole-day', allDay('2026-03-05', '2026-03-06')),
      event('eve', timed('2026-03-04T23:00:00Z', '2026-03-05T01:00:00Z')),
      event('b', allDay('2026-03-05', '2026-03-06'), 'b'),
      // 17:00 UTC on the 5th, though its text names the 6th.
      event('next-text', timed('2026-03-06T01:00:00+08:00', '2026-03-06T02:00:00+08:00')),
      event('sixth', allDay('2026-03-06', '2026-03-07')),
    ];
    expect(ids([...events].sort(compareGoogleEvents))).toEqual(['eve', 'whole-day', 'b', 'offset', 'late-text', 'next-text', 'sixth']);
  });

  test('events by day, each day to the next date of the list', () => {
    const events = [event('night', timed('2026-03-05T15:00:00Z', '2026-03-05T17:00:00Z')), event('zero', timed('2026-03-06T16:00:00Z', '2026-03-06T16:00:00Z'))];
    const byDay = eventsByDay(events, ['2026-03-05', '2026-03-06', '2026-03-07'], 'Asia/Shanghai');
    expect([...byDay].map(([date, list]) => [date, ids(list)])).toEqual([
      ['2026-03-05', ['night']],
      ['2026-03-06', ['night']],
      ['2026-03-07', ['zero']],
    ]);
    expect(eventsByDay(events, [], 'UTC').size).toBe(0);
  });

  test('the fallback keeps unsynced calendars whole and a fallback master with its instances', () => {
    const view = mirrorView([entity('work', { ...master, eventId: 'm1', recurrence: ['RRULE:FREQ=WEEKLY;BYDAY=XX'] })], [synced('work'), synced('home')]);
    const index = googleMirrorIndex(view, ['work', 'home', 'new']);
    const inbound = (id: string, events: string[]) => ({
      id,
      name: id,
      updatedAt: null,
      error: false,
      events: events.map((eventId) => ({ id: eventId, title: '', body: '', location: '', schedule: allDay('2026-03-05', '2026-03-06') as never })),
    });
    const fallback = { calendars: [inbound('new', ['a', 'b']), inbound('work', ['m1', 'm1_20260305', 'm2_1', 'x']), inbound('home', ['h'])] };
    expect(filterGoogleFallback(index, fallback)?.calendars.map((calendar) => [calendar.id, calendar.events.map((item) => item.id)])).toEqual([
      ['new', ['a', 'b']],
      ['work', ['m1', 'm1_20260305']],
    ]);
    expect(filterGoogleFallback(null, fallback)).toBe(fallback);
    expect(filterGoogleFallback(index, null)).toBeNull();
  });
});
