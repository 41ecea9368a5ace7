import { describe, expect, it } from 'vitest';
import { planReminders, type ReminderPlanOptions } from './planReminders';

const NOW = '2026-03-01T00:00:00Z';
const ID = '3f2504e0-4f89-41d3-9a0c-0305e82c3301';
const OTHER = '6fa459ea-ee8a-4ca4-894e-db77e160355e';
const RULE = '0f8fad5b-d9cb-469f-a165-70867728950e';
const RULE2 = '7c9e6679-7425-40de-944b-e07fc1f90ae7';
const EXPERIENCE = { reminders: null, related: [], seriesId: null, planning: null, travel: null, lunar: null, attachments: [] };

type Fields = { [member: string]: unknown };

function record(changes: Fields = {}): Fields {
  return {
    schemaVersion: 1, id: ID, kind: 'event', title: '会议', body: '', status: 'active', priority: 'normal', tags: [], links: [],
    schedule: { kind: 'timed', start: '2026-03-01T00:30:00Z', end: '2026-03-01T01:00:00Z', timeZone: 'UTC' }, recurrence: null,
    location: '', google: { enabled: false, includeBody: false, includeLocation: false }, reminderMinutes: null,
    reminderChannel: 'local', deletedAt: null, createdAt: NOW, updatedAt: NOW, ...changes,
  };
}

function relative(changes: Fields = {}): Fields {
  return {
    id: RULE, generation: 1, kind: 'relative', offsetMinutes: -10, dateTime: '09:00', timeZone: 'UTC', ambiguousTime: 'earlier',
    nonexistentTime: 'skip', repeat: null, ...changes,
  };
}

function scheduled(changes: Fields = {}): Fields {
  return {
    id: RULE, generation: 1, kind: 'scheduled', startLocal: '2026-03-01T08:00', timeZone: 'UTC', frequency: 'daily', interval: 1,
    end: { kind: 'count', count: 1 }, ambiguousTime: 'earlier', nonexistentTime: 'skip', ...changes,
  };
}

function withRules(rules: Fields[], changes: Fields = {}): Fields {
  return record({ schemaVersion: 2, experience: { ...EXPERIENCE, reminders: { channel: 'local', rules } }, ...changes });
}

function plan(records: unknown, options: Partial<ReminderPlanOptions> = {}) {
  return planReminders(records, { workspaceId: 'guest', now: NOW, timeZone: 'UTC', ...options });
}

function fireTimes(records: unknown, options: Partial<ReminderPlanOptions> = {}): string[] {
  return plan(records, options).notifications.map((notification) => notification.fireAt);
}

function uuid(n: number): string {
  return `00000000-0000-4000-8000-${n.toString(16).padStart(12, '0')}`;
}

describe('planReminders', () => {
  it('drops a fire time equal to now and keeps one a minute after it', () => {
    expect(fireTimes([record({ reminderMinutes: 30 })])).toEqual([]);
    expect(fireTimes([record({ reminderMinutes: 29 })])).toEqual(['2026-03-01T00:01:00Z']);
  });

  it('fires a date-only reminder at 09:00 of the plan zone less its minutes, with the legacy identity', () => {
    const task = record({ kind: 'task', schedule: { kind: 'date', date: '2026-03-05' }, reminderMinutes: 60 });
    const [notification] = plan([task], { timeZone: 'Asia/Shanghai' }).notifications;
    expect(notification.fireAt).toBe('2026-03-05T00:00:00Z');
    expect(notification.legacyIdentity).toBe(`${ID}/${ID}/2026-03-05/60`);
    expect(notification.contributions).toEqual([
      {
        id: JSON.stringify(['reminder-contribution', 'guest', ID, `${ID}/2026-03-05`, 'legacy/60', 1, 0]),
        ruleId: 'legacy/60', generation: 1, occurrenceKey: `${ID}/2026-03-05`, repeatIndex: 0,
      },
    ]);
    expect(notification.id).toBe(JSON.stringify(['reminder', 'guest', ID, 'local', '2026-03-05T00:00:00Z', [notification.contributions[0].id]]));
  });

  it('reads the 09:00 of a legacy reminder in the plan zone on the day the clocks change', () => {
    const task = record({ kind: 'task', schedule: { kind: 'date', date: '2026-03-08' }, reminderMinutes: 0 });
    expect(fireTimes([task], { timeZone: 'America/New_York' })).toEqual(['2026-03-08T13:00:00Z']);
  });

  it('merges rules firing together for one record, not across records', () => {
    const rules = [relative({ offsetMinutes: -10 }), relative({ id: RULE2, offsetMinutes: -10 })];
    const result = plan([withRules(rules)]);
    expect(result.notifications).toHaveLength(1);
    expect(result.notifications[0].contributions.map((c) => c.ruleId)).toEqual([RULE, RULE2].sort());
    const two = plan([withRules([relative()]), withRules([relative()], { id: OTHER })]);
    expect(two.notifications.map((n) => n.recordId).sort()).toEqual([ID, OTHER].sort());
  });

  it('skips a relative time in a gap and picks either reading of a fold', () => {
    const day = (date: string) => ({ kind: 'task', schedule: { kind: 'date', date } });
    const rule = (ambiguousTime: string) => relative({ offsetMinutes: 0, dateTime: '02:30', timeZone: 'Europe/Berlin', ambiguousTime });
    const gap = plan([withRules([rule('earlier')], day('2026-03-29'))]);
    expect(gap.notifications).toEqual([]);
    expect(gap.skippedNonexistent).toBe(1);
    expect(gap.candidateCount).toBe(1);
    // 02:30 on 2026-10-25 in Berlin is 00:30Z in summer time and 01:30Z in winter time (Python's zoneinfo agrees).
    expect(fireTimes([withRules([rule('earlier')], day('2026-10-25'))])).toEqual(['2026-10-25T00:30:00Z']);
    expect(fireTimes([withRules([rule('later')], day('2026-10-25'))])).toEqual(['2026-10-25T01:30:00Z']);
  });

  it('repeats a relative rule and counts every firing', () => {
    const rule = relative({ offsetMinutes: 5, repeat: { everyMinutes: 10, count: 3 } });
    const result = plan([withRules([rule])]);
    expect(result.notifications.map((n) => [n.fireAt, n.contributions[0].repeatIndex])).toEqual([
      ['2026-03-01T00:35:00Z', 0],
      ['2026-03-01T00:45:00Z', 1],
      ['2026-03-01T00:55:00Z', 2],
    ]);
    expect(result.candidateCount).toBe(3);
  });

  it('plans scheduled rules: the 31st skips short months but still fires the count', () => {
    const monthly = scheduled({ startLocal: '2026-03-31T08:00', frequency: 'monthly', end: { kind: 'count', count: 3 } });
    expect(fireTimes([withRules([monthly])])).toEqual(['2026-03-31T08:00:00Z', '2026-05-31T08:00:00Z', '2026-07-31T08:00:00Z']);
  });

  it('counts past firings of a daily rule towards its end', () => {
    const daily = scheduled({ startLocal: '2026-02-26T08:00', end: { kind: 'count', count: 5 } });
    expect(fireTimes([withRules([daily])])).toEqual(['2026-03-01T08:00:00Z', '2026-03-02T08:00:00Z']);
  });

  it('plans elapsed, weekly, until and once rules', () => {
    const cases: [Fields, string[]][] = [
      [scheduled({ frequency: 'elapsed', interval: 90, end: { kind: 'count', count: 3 } }),
        ['2026-03-01T08:00:00Z', '2026-03-01T09:30:00Z', '2026-03-01T11:00:00Z']],
      [scheduled({ frequency: 'weekly', interval: 2, end: { kind: 'until', date: '2026-03-29' } }),
        ['2026-03-01T08:00:00Z', '2026-03-15T08:00:00Z', '2026-03-29T08:00:00Z']],
      [scheduled({ frequency: 'once' }), ['2026-03-01T08:00:00Z']],
    ];
    for (const [rule, expected] of cases) expect(fireTimes([withRules([rule])])).toEqual(expected);
  });

  it('keeps the capacity and says how many are left and where the plan stops', () => {
    const records = Array.from({ length: 300 }, (_, i) =>
      record({ id: uuid(i + 1), reminderMinutes: 0, schedule: { kind: 'timed', start: `2026-03-02T${String(Math.floor(i / 60)).padStart(2, '0')}:${String(i % 60).padStart(2, '0')}:00Z`, end: '2026-03-03T00:00:00Z', timeZone: 'UTC' } }),
    );
    const result = plan(records);
    expect(result.status).toBe('capacity-limited');
    expect(result.notifications).toHaveLength(256);
    expect(result.remainingCount).toBe(44);
    expect(result.scheduledThrough).toBe('2026-03-02T04:15:59.999999999Z');
    expect(result.horizonEnd).toBe('2027-03-02T00:00:00Z');
  });

  it('plans nothing for google, completed, archived or deleted records', () => {
    const google = record({ reminderMinutes: 5, reminderChannel: 'google', google: { enabled: true, includeBody: false, includeLocation: false } });
    const completed = record({ id: OTHER, kind: 'task', status: 'completed', reminderMinutes: 5 });
    const archived = record({ id: uuid(1), status: 'archived', reminderMinutes: 5 });
    const deleted = record({ id: uuid(2), deletedAt: NOW, reminderMinutes: 5 });
    expect(plan([google, completed, archived, deleted])).toMatchObject({ status: 'ready', notifications: [], remainingCount: 0 });
  });

  it('answers "unsupported" for a lunar milestone with a relative rule unless occurrences are projected', () => {
    const lunar = record({
      schemaVersion: 2, kind: 'milestone', schedule: { kind: 'allDay', startDate: '2026-03-03', endDateExclusive: '2026-03-04' },
      experience: {
        ...EXPERIENCE, lunar: { month: 1, day: 15, leapPolicy: 'regular', missingDay: 'skip', timeZone: 'Asia/Shanghai' },
        reminders: { channel: 'local', rules: [relative()] },
      },
    });
    const result = plan([lunar, record({ id: OTHER, reminderMinutes: 10 })]);
    expect(result).toMatchObject({ status: 'unsupported', notifications: [], remainingCount: null, unsupportedRecordIds: [ID], scheduledThrough: NOW });
    const projected = plan([lunar], { occurrenceProjector: () => [] });
    expect(projected.status).toBe('ready');
  });

  it('refuses bad options naming the option, and duplicate ids', () => {
    const cases: [Partial<ReminderPlanOptions>, string, string][] = [
      [{ workspaceId: 'bad id' }, 'INVALID_INPUT', 'workspaceId'],
      [{ capacity: 257 }, 'INVALID_INPUT', 'capacity'],
      [{ horizonDays: 0 }, 'INVALID_INPUT', 'horizonDays'],
      [{ horizonDays: 367 }, 'INVALID_INPUT', 'horizonDays'],
      [{ candidateLimit: 1.5 }, 'INVALID_INPUT', 'candidateLimit'],
      [{ now: '2026-03-01' }, 'INVALID_INSTANT', 'instant'],
      [{ timeZone: 'Mars/Base' }, 'INVALID_TIME_ZONE', 'timeZone'],
    ];
    for (const [options, code, field] of cases) expect(() => plan([], options)).toThrow(expect.objectContaining({ code, field }));
    expect(() => plan('x')).toThrow(expect.objectContaining({ code: 'INVALID_INPUT', field: 'records' }));
    const deleted = record({ deletedAt: NOW });
    expect(() => plan([record(), deleted])).toThrow(expect.objectContaining({ code: 'INVALID_INPUT', field: 'records.duplicateId' }));
  });

  it('stops at the candidate limit: 10,000 candidates pass, 10,001 do not', () => {
    // 500 daily occurrences in the window with 20 firings each make 10,000 candidates.
    const rule = relative({ offsetMinutes: 0, repeat: { everyMinutes: 5, count: 20 } });
    const series = (id: string, count: number) =>
      withRules([rule], { id, schedule: { kind: 'timed', start: '2026-03-01T12:00:00Z', end: '2026-03-01T12:30:00Z', timeZone: 'UTC' }, recurrence: { frequency: 'daily', interval: 1, count, until: null } });
    const exact = plan([series(ID, 300), series(OTHER, 200)]);
    expect(exact.candidateCount).toBe(10_000);
    expect(exact.status).toBe('capacity-limited');
    const over = plan([series(ID, 300), series(OTHER, 200), withRules([relative({ offsetMinutes: 0 })], { id: uuid(9) })]);
    expect(over).toMatchObject({ status: 'candidate-limit', notifications: [], candidateCount: 10_000 });
  });

  it('gives the same ids and order on every run', () => {
    const records = [withRules([relative(), scheduled({ id: RULE2 })]), record({ id: OTHER, reminderMinutes: 15 })];
    const first = plan(records);
    const second = plan(structuredClone(records).reverse());
    expect(second.notifications).toEqual(first.notifications);
  });
});
