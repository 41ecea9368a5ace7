import { describe, expect, it } from 'vitest';
import type { ReminderRule } from './experienceTypes';
import { googleReminderObstacles } from './reminderRules';
import type { ScheduleKind } from './recordTypes';

function relative(offsetMinutes: number, repeat: { everyMinutes: number; count: number } | null = null): ReminderRule {
  return {
    id: 'a8098c1a-f86e-11da-bd1a-00112444be1e', generation: 1, kind: 'relative', offsetMinutes, dateTime: '09:00',
    timeZone: 'Asia/Shanghai', ambiguousTime: 'earlier', nonexistentTime: 'skip', repeat,
  };
}

const scheduled: ReminderRule = {
  id: 'b8098c1a-f86e-11da-bd1a-00112444be1e', generation: 1, kind: 'scheduled', startLocal: '2026-03-02T08:00', timeZone: 'UTC',
  frequency: 'once', interval: 1, end: { kind: 'count', count: 1 }, ambiguousTime: 'earlier', nonexistentTime: 'skip',
};

const five = [0, 10, 60, 120, 1440].map((minutes) => relative(-minutes));

describe('what keeps reminder rules off the Google channel', () => {
  it.each<[string, ReminderRule[], ScheduleKind, string[]]>([
    ['five relative rules before a timed start', five, 'timed', []],
    ['a rule at the start', [relative(0)], 'timed', []],
    ['six rules', [...five, relative(-5)], 'timed', ['tooMany']],
    ['a rule at a fixed date and time', [relative(-60), scheduled], 'timed', ['scheduled']],
    ['a repeating rule', [relative(-60, { everyMinutes: 5, count: 3 })], 'timed', ['repeating']],
    ['a rule after the start', [relative(15)], 'timed', ['afterStart']],
    ['an all-day schedule', [relative(-60)], 'allDay', ['untimed']],
    ['a date schedule', [relative(-60)], 'date', ['untimed']],
    ['every reason at once, in a fixed order', [...five, scheduled, relative(10, { everyMinutes: 5, count: 2 })], 'date', ['tooMany', 'scheduled', 'repeating', 'afterStart', 'untimed']],
  ])('%s', (_name, rules, scheduleKind, obstacles) => {
    expect(googleReminderObstacles(rules, scheduleKind)).toEqual(obstacles);
  });
});
