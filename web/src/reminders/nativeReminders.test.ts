import { createHash } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { validateRecord, type Record } from '../record';
import {
  buildNativeReminderItems,
  clearNativeReminders,
  scheduleNativeReminders,
  type ReminderHost,
} from './nativeReminders';
import { browserReminderStatus, type ReminderStatus } from './reminderStatus';

const ID = '3f2504e0-4f89-41d3-9a0c-0305e82c3301';
const NOW = '2026-03-01T00:00:00Z';

function event(changes: { [member: string]: unknown } = {}): Record {
  return validateRecord({
    schemaVersion: 1, id: ID, kind: 'event', title: '会议', body: '', status: 'active', priority: 'normal', tags: [], links: [],
    schedule: { kind: 'timed', start: '2026-03-01T01:00:00Z', end: '2026-03-01T02:00:00Z', timeZone: 'UTC' }, recurrence: null,
    location: '', google: { enabled: false, includeBody: false, includeLocation: false }, reminderMinutes: 10,
    reminderChannel: 'local', deletedAt: null, createdAt: NOW, updatedAt: NOW, ...changes,
  });
}

function sha256(text: string): string {
  return createHash('sha256').update(text, 'utf8').digest('hex');
}

const scheduledStatus: ReminderStatus = {
  ...browserReminderStatus, revision: 4, activeWorkspaceId: 'guest', permission: 'granted', timing: 'inexact', background: 'scheduled',
};

/** A host whose reconcile answers the given failures in turn, then succeeds. */
function fakeHost(failures: unknown[], status: Partial<ReminderStatus> = {}) {
  const sent: { [member: string]: unknown }[] = [];
  let statusReads = 0;
  const host: ReminderHost = {
    native: true,
    status: async () => {
      statusReads += 1;
      return { ...scheduledStatus, revision: scheduledStatus.revision + statusReads - 1, ...status };
    },
    reconcile: async (request) => {
      sent.push(request);
      if (failures.length > 0) throw failures.shift();
      return { revision: 9, scheduledCount: 1 };
    },
    requestPermission: async () => undefined,
  };
  return { host, sent, statusReads: () => statusReads };
}

describe('buildNativeReminderItems', () => {
  it('cuts titles at 120 code points without splitting a surrogate pair', async () => {
    const title = '😀'.repeat(130);
    const { items } = await buildNativeReminderItems('guest', [event({ title })], 'UTC', NOW, 256);
    expect(items[0].title).toBe('😀'.repeat(120));
    const mixed = `a${'😀'.repeat(119)}b😀`;
    expect((await buildNativeReminderItems('guest', [event({ title: mixed })], 'UTC', NOW, 256)).items[0].title).toBe(`a${'😀'.repeat(119)}`);
  });

  it('hashes the legacy identity, the same in every workspace; rule reminders hash their notification id', async () => {
    const legacy = await buildNativeReminderItems('guest', [event()], 'UTC', NOW, 256);
    const elsewhere = await buildNativeReminderItems('account:x', [event()], 'UTC', NOW, 256);
    expect(legacy.items[0]).toEqual({
      id: sha256(`${ID}/${ID}/2026-03-01T01:00:00Z/10`), recordId: ID, fireAt: '2026-03-01T00:50:00Z', title: '会议', body: '',
    });
    expect(elsewhere.items[0].id).toBe(legacy.items[0].id);
    const rule = {
      id: '0f8fad5b-d9cb-469f-a165-70867728950e', generation: 1, kind: 'scheduled', startLocal: '2026-03-02T08:00', timeZone: 'UTC',
      frequency: 'once', interval: 1, end: { kind: 'count', count: 1 }, ambiguousTime: 'earlier', nonexistentTime: 'skip',
    };
    const experience = { reminders: { channel: 'local', rules: [rule] }, related: [], seriesId: null, planning: null, travel: null, lunar: null, attachments: [] };
    const ruled = await buildNativeReminderItems('guest', [event({ schemaVersion: 2, reminderMinutes: null, experience })], 'UTC', NOW, 256);
    const contribution = JSON.stringify(['reminder-contribution', 'guest', ID, 'scheduled/2026-03-02T08:00/UTC', rule.id, 1, 0]);
    expect(ruled.items[0].id).toBe(sha256(JSON.stringify(['reminder', 'guest', ID, 'local', '2026-03-02T08:00:00Z', [contribution]])));
  });

  it('flags overflow at capacity and refuses an incomplete plan', async () => {
    const series = event({ recurrence: { frequency: 'daily', interval: 1, count: 10, until: null } });
    expect(await buildNativeReminderItems('guest', [series], 'UTC', NOW, 3)).toMatchObject({ overflow: true, items: { length: 3 } });
    const lunar = validateRecord({
      ...event({ kind: 'milestone', schedule: { kind: 'allDay', startDate: '2026-03-03', endDateExclusive: '2026-03-04' } }),
      schemaVersion: 2,
      experience: { reminders: null, related: [], seriesId: null, planning: null, travel: null, lunar: { month: 1, day: 15, leapPolicy: 'regular', missingDay: 'skip', timeZone: 'Asia/Shanghai' }, attachments: [] },
    });
    await expect(buildNativeReminderItems('guest', [lunar], 'UTC', NOW, 256)).rejects.toEqual({ code: 'REMINDER_PLAN_INCOMPLETE' });
  });
});

describe('scheduleNativeReminders', () => {
  const clock = () => NOW;

  it('outside the host, and while the host cannot deliver, sends nothing', async () => {
    const outside = fakeHost([]);
    expect(await scheduleNativeReminders('guest', [event()], { timeZone: 'UTC' }, { ...outside.host, native: false }, clock)).toEqual({
      status: browserReminderStatus, overflow: false,
    });
    const unregistered = fakeHost([], { background: 'unavailable' });
    const outcome = await scheduleNativeReminders('guest', [event()], { timeZone: 'UTC' }, unregistered.host, clock);
    expect([outcome.status.background, unregistered.sent.length]).toEqual(['unavailable', 0]);
  });

  it('sends the plan under the read revision and answers the fresh status', async () => {
    const { host, sent } = fakeHost([]);
    const outcome = await scheduleNativeReminders('guest', [event()], { timeZone: 'UTC' }, host, clock);
    expect(sent).toEqual([{ schemaVersion: 1, workspaceId: 'guest', expectedRevision: 4, items: [expect.objectContaining({ fireAt: '2026-03-01T00:50:00Z' })] }]);
    expect(outcome).toEqual({ status: { ...scheduledStatus, revision: 5 }, overflow: false });
  });

  it('retries a revision conflict once with a fresh revision and the same items', async () => {
    const once = fakeHost([{ code: 'CAS_CONFLICT' }]);
    await scheduleNativeReminders('guest', [event()], { timeZone: 'UTC' }, once.host, clock);
    expect(once.sent.map((request) => request.expectedRevision)).toEqual([4, 5]);
    expect(once.sent[1].items).toEqual(once.sent[0].items);
    const twice = fakeHost([{ code: 'CAS_CONFLICT' }, { code: 'CAS_CONFLICT' }]);
    await expect(scheduleNativeReminders('guest', [event()], { timeZone: 'UTC' }, twice.host, clock)).rejects.toEqual({ code: 'CAS_CONFLICT' });
    expect(twice.sent).toHaveLength(2);
  });

  it('plans again from a fresh time when a fire time passed before the host read it; three sends at most', async () => {
    const times = ['2026-03-01T00:49:59Z', '2026-03-01T00:50:30Z'];
    const later = () => times.shift() ?? '2026-03-01T00:50:30Z';
    const series = event({ recurrence: { frequency: 'daily', interval: 1, count: 3, until: null } });
    const raced = fakeHost([{ code: 'INVALID_INPUT' }]);
    await scheduleNativeReminders('guest', [series], { timeZone: 'UTC' }, raced.host, later);
    const fireTimes = raced.sent.map((request) => (request.items as { fireAt: string }[]).map((item) => item.fireAt));
    expect(fireTimes).toEqual([
      ['2026-03-01T00:50:00Z', '2026-03-02T00:50:00Z', '2026-03-03T00:50:00Z'],
      ['2026-03-02T00:50:00Z', '2026-03-03T00:50:00Z'],
    ]);
    const all = fakeHost([{ code: 'CAS_CONFLICT' }, { code: 'INVALID_INPUT' }, { code: 'CAS_CONFLICT' }]);
    await expect(scheduleNativeReminders('guest', [series], { timeZone: 'UTC' }, all.host, clock)).rejects.toEqual({ code: 'CAS_CONFLICT' });
    expect(all.sent).toHaveLength(3);
    const invalidTwice = fakeHost([{ code: 'INVALID_INPUT' }, { code: 'INVALID_INPUT' }]);
    await expect(scheduleNativeReminders('guest', [series], { timeZone: 'UTC' }, invalidTwice.host, clock)).rejects.toEqual({ code: 'INVALID_INPUT' });
    expect(invalidTwice.sent).toHaveLength(2);
  });
});

describe('clearNativeReminders', () => {
  it('sends an empty plan only when the host plan is this workspace', async () => {
    const other = fakeHost([], { activeWorkspaceId: 'account:other' });
    await clearNativeReminders('guest', other.host);
    expect(other.sent).toEqual([]);
    const mine = fakeHost([{ code: 'CAS_CONFLICT' }]);
    await clearNativeReminders('guest', mine.host);
    expect(mine.sent).toEqual([
      { schemaVersion: 1, workspaceId: 'guest', expectedRevision: 4, items: [] },
      { schemaVersion: 1, workspaceId: 'guest', expectedRevision: 5, items: [] },
    ]);
    const failing = fakeHost([{ code: 'PLATFORM_OPERATION_FAILED' }]);
    await expect(clearNativeReminders('guest', failing.host)).rejects.toEqual({ code: 'PLATFORM_OPERATION_FAILED' });
  });
});
