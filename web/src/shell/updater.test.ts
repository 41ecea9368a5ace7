import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { ShellEvent, ShellGlobal } from './core';
import { check, UPDATER_PROGRESS_EVENT, type DownloadEvent } from './updater';

type Handler = (event: ShellEvent) => void;

// A stand-in for the host: answers commands from `answers` and lets the test emit events.
function fakeShell(answers: Record<string, (args: Record<string, unknown>) => unknown>) {
  const listeners = new Map<number, { event: string; handler: Handler }>();
  const calls: Array<[string, Record<string, unknown>]> = [];
  let next = 1;
  const emit = (event: string, payload: unknown) => {
    for (const listener of [...listeners.values()]) if (listener.event === event) listener.handler({ event, payload });
  };
  const shell: ShellGlobal = {
    inShell: true,
    async invoke(command, args = {}) {
      calls.push([command, args]);
      if (command === 'plugin:event|listen' || command === 'plugin:event|unlisten') return null;
      const answer = answers[command];
      if (!answer) throw `command ${command} not found`;
      return answer(args);
    },
    addListener(event, handler) {
      listeners.set(next, { event, handler });
      return next++;
    },
    removeListener(id) {
      listeners.delete(id);
    },
  };
  return { shell, calls, emit, listeners };
}

const metadata = { rid: 7, currentVersion: '0.1.15', version: '0.2.0', date: null, body: '修复' };

describe('updater', () => {
  const global = globalThis as { __TESSAVORIN_SHELL__?: ShellGlobal };
  beforeEach(() => {
    delete global.__TESSAVORIN_SHELL__;
  });
  afterEach(() => {
    delete global.__TESSAVORIN_SHELL__;
  });

  it('answers null when the host finds no update, and passes the time-out', async () => {
    const host = fakeShell({ 'plugin:updater|check': () => null });
    global.__TESSAVORIN_SHELL__ = host.shell;
    expect(await check({ timeout: 15_000 })).toBeNull();
    expect(host.calls).toEqual([['plugin:updater|check', { timeout: 15_000 }]]);
  });

  it('offers an update whose download reports only its own progress', async () => {
    let emit: (event: string, payload: unknown) => void = () => undefined;
    const host = fakeShell({
      'plugin:updater|check': () => metadata,
      'plugin:updater|download': () => {
        emit(UPDATER_PROGRESS_EVENT, { rid: 7, event: 'Started', data: { contentLength: 10 } });
        emit(UPDATER_PROGRESS_EVENT, { rid: 8, event: 'Progress', data: { chunkLength: 99 } });
        emit(UPDATER_PROGRESS_EVENT, { rid: 7, event: 'Progress', data: { chunkLength: 10 } });
        emit(UPDATER_PROGRESS_EVENT, { rid: 7, event: 'Finished', data: {} });
        return null;
      },
      'plugin:updater|install': () => null,
      'plugin:resources|close': () => null,
    });
    emit = host.emit;
    global.__TESSAVORIN_SHELL__ = host.shell;

    const update = await check();
    expect(update).not.toBeNull();
    expect(update!.version).toBe('0.2.0');
    expect(update!.currentVersion).toBe('0.1.15');
    expect(update!.body).toBe('修复');
    expect(update!.date).toBeUndefined();

    const events: DownloadEvent[] = [];
    await update!.download((event) => events.push(event), { timeout: 600_000 });
    expect(events).toEqual([
      { event: 'Started', data: { contentLength: 10 } },
      { event: 'Progress', data: { chunkLength: 10 } },
      { event: 'Finished' },
    ]);
    expect(host.listeners.size).toBe(0);
    await update!.install();
    await update!.close();
    expect(host.calls.filter(([command]) => !command.startsWith('plugin:event|'))).toEqual([
      ['plugin:updater|check', {}],
      ['plugin:updater|download', { rid: 7, timeout: 600_000 }],
      ['plugin:updater|install', { rid: 7 }],
      ['plugin:resources|close', { rid: 7 }],
    ]);
  });

  it('rejects a failed download with the host error and stops listening', async () => {
    const host = fakeShell({
      'plugin:updater|check': () => metadata,
      'plugin:updater|download': () => {
        throw "the installer's signature does not verify";
      },
    });
    global.__TESSAVORIN_SHELL__ = host.shell;
    const update = await check();
    const events: DownloadEvent[] = [];
    await expect(update!.download((event) => events.push(event))).rejects.toBe(
      "the installer's signature does not verify",
    );
    expect(events).toEqual([]);
    expect(host.listeners.size).toBe(0);
  });

  it('finishes a download whose last event has not arrived yet', async () => {
    const host = fakeShell({ 'plugin:updater|check': () => metadata, 'plugin:updater|download': () => null });
    global.__TESSAVORIN_SHELL__ = host.shell;
    const events: DownloadEvent[] = [];
    await (await check())!.download((event) => events.push(event));
    expect(events).toEqual([{ event: 'Finished' }]);
  });
});
