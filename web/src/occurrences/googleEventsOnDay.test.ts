import { describe, expect, it } from 'vitest';
import { googleEventsOnDay, type GoogleEventSchedule } from './googleEventsOnDay';

const allDay = (id: string, startDate: string, endDateExclusive: string) => ({
  id,
  title: id,
  schedule: { kind: 'allDay', startDate, endDateExclusive } as GoogleEventSchedule,
});
const timed = (id: string, start: string, end: string) => ({
  id,
  title: id,
  schedule: { kind: 'timed', start, end, timeZone: 'UTC' } as GoogleEventSchedule,
});

const payload = {
  calendars: [
    {
      id: 'work',
      name: '工作',
      events: [
        // New York: 03-10 23:00 to 03-11 01:00
        timed('late', '2026-03-11T03:00:00Z', '2026-03-11T05:00:00Z'),
        // New York: midnight 03-11, zero length
        timed('zero', '2026-03-11T04:00:00Z', '2026-03-11T04:00:00Z'),
        // New York: 03-10 22:00 to midnight 03-11
        timed('toMidnight', '2026-03-11T02:00:00Z', '2026-03-11T04:00:00Z'),
        allDay('holiday', '2026-03-11', '2026-03-12'),
      ],
    },
    {
      id: 'home',
      name: '家庭',
      events: [allDay('trip', '2026-03-09', '2026-03-12'), timed('evening', '2026-03-12T01:00:00Z', '2026-03-12T02:00:00Z')],
    },
  ],
};

describe('googleEventsOnDay', () => {
  it.each([
    ['America/New_York', '2026-03-10', ['trip', 'toMidnight', 'late']],
    ['America/New_York', '2026-03-11', ['trip', 'late', 'holiday', 'zero', 'evening']],
    ['Asia/Shanghai', '2026-03-11', ['trip', 'holiday', 'toMidnight', 'late', 'zero']],
    ['Asia/Shanghai', '2026-03-12', ['evening']],
    ['Europe/Paris', '2026-03-11', ['trip', 'holiday', 'toMidnight', 'late', 'zero']],
    ['Europe/Paris', '2026-03-12', ['evening']],
  ])('in %s on %s', (zone, date, expected) => {
    expect(googleEventsOnDay(payload, date, zone).map((event) => event.id)).toEqual(expected);
  });

  it('adds the calendar to each event and keeps its members', () => {
    const [event] = googleEventsOnDay(payload, '2026-03-12', 'Asia/Shanghai');
    expect(event).toEqual({ ...payload.calendars[1].events[1], calendarId: 'home', calendarName: '家庭' });
  });

  it('orders equal starts by event id', () => {
    const twins = { calendars: [{ id: 'c', name: 'c', events: [allDay('b', '2026-03-11', '2026-03-12'), allDay('a', '2026-03-11', '2026-03-12')] }] };
    expect(googleEventsOnDay(twins, '2026-03-11', 'UTC').map((event) => event.id)).toEqual(['a', 'b']);
  });

  it('has no events without a payload', () => {
    expect(googleEventsOnDay(null, '2026-03-11', 'UTC')).toEqual([]);
    expect(googleEventsOnDay(undefined, '2026-03-11', 'UTC')).toEqual([]);
  });
});
