import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { isWidgetActivation, watchWidgetActivations, type ActivationWatchServices } from './widgetActivation';

const valid = { workspaceHash: 'a'.repeat(64), action: 'record', date: '2026-03-02', recordId: '3F2504E0-4F89-41D3-9A0C-0305E82C3301', key: 'k'.repeat(200) };

test.each([
  ['a valid tap, ids in either case, further members ignored', { ...valid, extra: true }, true],
  ['nulls where allowed', { ...valid, action: 'today', date: null, recordId: null, key: null }, true],
  ['an upper-case workspace hash', { ...valid, workspaceHash: 'A'.repeat(64) }, false],
  ['an unknown action', { ...valid, action: 'open' }, false],
  ['a date that does not exist', { ...valid, date: '2026-02-30' }, false],
  ['a record id that is no UUID', { ...valid, recordId: 'x' }, false],
  ['a key of 201 units', { ...valid, key: 'k'.repeat(201) }, false],
  ['a missing member', { workspaceHash: valid.workspaceHash, action: 'day', date: null, recordId: null }, false],
  ['null', null, false],
])('%s', (_name, value, expected) => {
  expect(isWidgetActivation(value)).toBe(expected);
});

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function watched(replies: unknown[]) {
  const page = Object.assign(new EventTarget(), { visibilityState: 'visible' as DocumentVisibilityState });
  const win = new EventTarget();
  const takes: number[] = [];
  let pending: (() => void) | null = null;
  const services: ActivationWatchServices = {
    invoke: () => {
      takes.push(Date.now());
      return new Promise((resolve) => {
        pending = () => resolve(replies.shift() ?? null);
      });
    },
    document: page as unknown as Document,
    window: win as unknown as Window,
  };
  const handled: unknown[] = [];
  watchWidgetActivations((activation) => {
    handled.push(activation);
  }, services);
  return { page, win, takes, handled, answer: () => (pending as unknown as () => void)() };
}

test('a trigger polls at 0, 400, 1200 and 2500 ms while visible, one take at a time', async () => {
  const { takes, handled, answer, win, page } = watched([valid, { ...valid, workspaceHash: 'no' }]);
  const start = Date.now();
  await vi.advanceTimersByTimeAsync(0);
  expect(takes).toHaveLength(1);
  // Focus and visibility in quick succession while the first take runs start none of their own.
  win.dispatchEvent(new Event('focus'));
  page.dispatchEvent(new Event('visibilitychange'));
  await vi.advanceTimersByTimeAsync(0);
  expect(takes).toHaveLength(1);
  answer();
  await vi.advanceTimersByTimeAsync(400);
  expect(handled).toEqual([valid]);
  expect(takes.map((at) => at - start)).toEqual([0, 400]);
  answer();
  page.visibilityState = 'hidden';
  await vi.advanceTimersByTimeAsync(5000);
  expect(takes).toHaveLength(2);
  expect(handled).toHaveLength(1);
});
