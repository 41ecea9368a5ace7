import { createHash } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { activationMatches, REMINDER_POLL_MS, watchNativeReminders, type ReminderWatchEnvironment } from './watchNativeReminders';

const GUEST_HASH = createHash('sha256').update('guest').digest('hex');
const RECORD = '0f8fad5b-d9cb-469f-a165-70867728950e';

function fakeEnvironment(replies: unknown[]) {
  const state = { visible: true, takes: 0, cancelled: 0, event: () => undefined as void, visibility: () => undefined as void, tick: () => undefined as void, interval: 0 };
  const environment: ReminderWatchEnvironment = {
    take: async () => {
      state.takes += 1;
      const reply = replies.shift();
      if (reply instanceof Error) throw reply;
      return reply ?? null;
    },
    subscribe: async (handler) => {
      state.event = handler;
      return () => (state.cancelled += 1);
    },
    visible: () => state.visible,
    onVisibilityChange: (handler) => {
      state.visibility = handler;
      return () => undefined;
    },
    every: (milliseconds, tick) => {
      state.interval = milliseconds;
      state.tick = tick;
      return () => undefined;
    },
  };
  return { environment, state };
}

const settle = () => new Promise((done) => setTimeout(done, 0));

describe('activationMatches', () => {
  const cases: [string, unknown, boolean][] = [
    ['the workspace hash', { workspaceHash: GUEST_HASH, recordId: RECORD, revision: 3 }, true],
    ['an upper-case record id', { workspaceHash: GUEST_HASH, recordId: RECORD.toUpperCase(), revision: 0 }, true],
    ['the largest safe revision', { workspaceHash: GUEST_HASH, recordId: RECORD, revision: 2 ** 53 - 1 }, true],
    ['an upper-case hash', { workspaceHash: GUEST_HASH.toUpperCase(), recordId: RECORD, revision: 3 }, false],
    ['another workspace', { workspaceHash: createHash('sha256').update('account:x').digest('hex'), recordId: RECORD, revision: 3 }, false],
    ['a revision of 2^53', { workspaceHash: GUEST_HASH, recordId: RECORD, revision: 2 ** 53 }, false],
    ['a negative revision', { workspaceHash: GUEST_HASH, recordId: RECORD, revision: -1 }, false],
    ['a fractional revision', { workspaceHash: GUEST_HASH, recordId: RECORD, revision: 1.5 }, false],
    ['a short record id', { workspaceHash: GUEST_HASH, recordId: RECORD.slice(1), revision: 1 }, false],
    ['null', null, false],
  ];
  it.each(cases)('%s', async (_name, activation, expected) => {
    expect(await activationMatches('guest', activation)).toBe(expected);
  });
});

describe('watchNativeReminders', () => {
  it('takes at start, on the host event, on visibility and on the timer while visible', async () => {
    const { environment, state } = fakeEnvironment([{ recordId: 'a' }]);
    const seen: unknown[] = [];
    await watchNativeReminders(async (activation) => void seen.push(activation), environment);
    expect([state.takes, seen, state.interval]).toEqual([1, [{ recordId: 'a' }], REMINDER_POLL_MS]);
    state.visible = false;
    state.tick();
    state.visibility();
    state.event();
    await settle();
    expect(state.takes).toBe(2);
    state.visible = true;
    state.tick();
    state.visibility();
    await settle();
    expect(state.takes).toBe(4);
  });

  it('a failed first take leaves the watcher running; drain passes failures on', async () => {
    const { environment, state } = fakeEnvironment([new Error('SCHEMA_UNSUPPORTED'), new Error('again')]);
    const watcher = await watchNativeReminders(async () => undefined, environment);
    await expect(watcher.drain()).rejects.toThrow('again');
    state.event();
    await settle();
    expect(state.takes).toBe(3);
    watcher.dispose();
    expect(state.cancelled).toBe(1);
  });

  it('a failed subscription rejects the start', async () => {
    const { environment } = fakeEnvironment([]);
    await expect(
      watchNativeReminders(async () => undefined, { ...environment, subscribe: () => Promise.reject({ code: 'PLATFORM_OPERATION_FAILED' }) }),
    ).rejects.toEqual({ code: 'PLATFORM_OPERATION_FAILED' });
  });
});
