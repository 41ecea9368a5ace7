import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { UpdateChecks, updateTiming } from './updateChecks';
import type { AndroidUpdateAction, DesktopUpdate, DownloadEvent, UpdateHost } from './updateHost';
import type { UpdatePhase } from './updateState';

/** What the fake host's check offers: a version with its download's events, or nothing. */
interface Release {
  version: string;
  body?: string;
  events?: DownloadEvent[];
  failDownload?: boolean;
  /** Runs while the download runs (the user starts typing, say). */
  during?: () => void;
}

/** A host of the test's own: every call is recorded; the test sets the network, focus and answers. */
function fakeHost(platform = 'windows') {
  const log: string[] = [];
  const state = {
    online: true,
    quiet: true,
    releases: [] as Array<Release | null | 'fail'>,
    answers: [] as boolean[],
    platform,
  };
  const listeners = { online: [] as Array<() => void>, visibility: [] as Array<() => void> };
  const update = (release: Release): DesktopUpdate => ({
    version: release.version,
    currentVersion: '1.0.0',
    ...(release.body === undefined ? {} : { body: release.body }),
    async download(onEvent, options) {
      log.push(`download ${release.version} ${options.timeout}`);
      release.during?.();
      for (const event of release.events ?? [{ event: 'Started', data: { contentLength: 4 } }, { event: 'Finished' }]) onEvent(event);
      if (release.failDownload) throw 'the signature does not verify';
    },
    async install() {
      log.push(`install ${release.version}`);
    },
    async close() {
      log.push(`close ${release.version}`);
    },
  });
  const host: UpdateHost = {
    inShell: true,
    isOnline: () => state.online,
    isQuietMoment: () => state.quiet,
    installedVersion: async () => '1.0.0',
    platform: async () => {
      log.push('platform');
      return state.platform;
    },
    check: async (options) => {
      log.push(`check ${options.timeout}`);
      const next = state.releases.length > 1 ? state.releases.shift() : state.releases[0];
      if (next === 'fail' || next === undefined) throw 'the request failed';
      return next === null ? null : update(next);
    },
    androidUpdate: async (action: AndroidUpdateAction) => {
      log.push(`android ${action}`);
      throw { code: 'PLATFORM_UNAVAILABLE' };
    },
    message: async (text, options) => {
      log.push(`message ${text} ${options.kind ?? 'info'}`);
    },
    ask: async (text) => {
      log.push(`ask ${text}`);
      return state.answers.shift() ?? false;
    },
    onOnline: (listener) => {
      listeners.online.push(listener);
      return () => undefined;
    },
    onVisibilityChange: (listener) => {
      listeners.visibility.push(listener);
      return () => undefined;
    },
  };
  const emit = (kind: 'online' | 'visibility') => listeners[kind].forEach((listener) => listener());
  return { host, log, state, emit };
}

type FakeHost = ReturnType<typeof fakeHost>;

/** A release whose download runs while the user starts typing, so no question follows it. */
const typedOver = (fake: FakeHost, release: Release): Release => ({ ...release, during: () => (fake.state.quiet = false) });

/** Checks started over the fake host and run through the first automatic check. */
async function afterFirstCheck(fake: FakeHost): Promise<UpdateChecks> {
  const updates = new UpdateChecks(fake.host);
  updates.startUpdateChecks();
  await vi.advanceTimersByTimeAsync(updateTiming.firstCheckMs);
  await settle();
  return updates;
}

/** Lets pending promise chains run to their end. */
async function settle(): Promise<void> {
  await vi.advanceTimersByTimeAsync(0);
  for (let i = 0; i < 50; i++) await Promise.resolve();
}

/** The values without consecutive repeats. */
const distinct = <T>(values: T[]): T[] => values.filter((value, index) => index === 0 || values[index - 1] !== value);
const checks = (log: string[]) => log.filter((line) => line.startsWith('check'));
const downloads = (log: string[]) => log.filter((line) => line.startsWith('download'));
const asks = (log: string[]) => log.filter((line) => line.startsWith('ask'));

describe('UpdateChecks', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: new Date('2026-12-18T08:00:00Z') });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('checks nothing in the first 15 seconds, whatever event arrives, and once at 15 seconds', async () => {
    const fake = fakeHost();
    fake.state.releases = [null];
    const updates = new UpdateChecks(fake.host);
    updates.startUpdateChecks();
    await vi.advanceTimersByTimeAsync(1_000);
    fake.emit('online');
    fake.emit('visibility');
    await settle();
    await updates.checkForUpdate();
    await vi.advanceTimersByTimeAsync(updateTiming.firstCheckMs - 1_000 - 1);
    fake.emit('online');
    await settle();
    expect(fake.log).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    await settle();
    expect(checks(fake.log)).toEqual(['check 15000']);
    expect(updates.store.getSnapshot()).toMatchObject({ phase: 'current', installed: '1.0.0', available: null });
    // An automatic check finding nothing stays silent.
    expect(fake.log.some((line) => line.startsWith('message'))).toBe(false);
  });

  it('does not check again within six hours of a failed check, but coming back online allows one', async () => {
    const fake = fakeHost();
    fake.state.releases = ['fail', null];
    const updates = await afterFirstCheck(fake);
    expect(updates.store.getSnapshot().phase).toBe('failed');
    expect(fake.log.some((line) => line.startsWith('message'))).toBe(false);

    // Every minute's tick and visibility change until just before six hours after that start: nothing.
    await vi.advanceTimersByTimeAsync(updateTiming.minIntervalMs - updateTiming.tickMs);
    fake.emit('visibility');
    await settle();
    expect(checks(fake.log)).toHaveLength(1);
    // The first tick six hours after the failed check's start checks again.
    await vi.advanceTimersByTimeAsync(2 * updateTiming.tickMs);
    await settle();
    expect(checks(fake.log)).toHaveLength(2);
    expect(updates.store.getSnapshot().phase).toBe('current');

    // Back online ten minutes later: one check at once.
    await vi.advanceTimersByTimeAsync(10 * 60_000);
    fake.emit('online');
    await settle();
    expect(checks(fake.log)).toHaveLength(3);
    fake.emit('visibility');
    await settle();
    expect(checks(fake.log)).toHaveLength(3);
  });

  it('asks only at a quiet moment, and installs the verified download once without downloading it again', async () => {
    const fake = fakeHost();
    // The user starts typing while the download runs.
    fake.state.releases = [typedOver(fake, { version: '1.1.0', body: '修复了提醒。' })];
    fake.state.answers = [true];
    const updates = await afterFirstCheck(fake);
    expect(downloads(fake.log)).toEqual(['download 1.1.0 600000']);
    expect(asks(fake.log)).toEqual([]);
    expect(updates.store.getSnapshot()).toMatchObject({ phase: 'ready', available: '1.1.0', notes: '修复了提醒。', percent: 100 });

    // Still typing at the next ticks and when the page becomes visible again: no question.
    await vi.advanceTimersByTimeAsync(3 * updateTiming.tickMs);
    fake.emit('visibility');
    await settle();
    expect(asks(fake.log)).toEqual([]);

    // The first quiet tick asks about the kept installer, which is installed without a second download.
    fake.state.quiet = true;
    await vi.advanceTimersByTimeAsync(updateTiming.tickMs);
    await settle();
    expect(asks(fake.log)).toHaveLength(1);
    expect(asks(fake.log)[0]).toContain('新版 1.1.0 已下载并验证');
    expect(updates.store.getSnapshot().phase).toBe('installing');
    expect(checks(fake.log)).toHaveLength(1);
    expect(downloads(fake.log)).toHaveLength(1);
    expect(fake.log.filter((line) => line.startsWith('install'))).toEqual(['install 1.1.0']);
    expect(fake.log).not.toContain('close 1.1.0');
  });

  it('offers a kept installer to a manual check of the same version without downloading it again', async () => {
    const fake = fakeHost();
    fake.state.releases = [typedOver(fake, { version: '1.1.0' })];
    const updates = await afterFirstCheck(fake);
    expect(downloads(fake.log)).toEqual(['download 1.1.0 600000']);
    expect(asks(fake.log)).toEqual([]);

    fake.state.answers = [false];
    fake.state.releases = [{ version: '1.1.0' }];
    await updates.checkForUpdate(true);
    expect(downloads(fake.log)).toHaveLength(1);
    expect(asks(fake.log)).toHaveLength(1);
    // The second check's handle and, once declined, the kept installer are released.
    expect(fake.log.filter((line) => line === 'close 1.1.0')).toHaveLength(2);
    expect(updates.store.getSnapshot()).toMatchObject({ phase: 'available', available: '1.1.0', percent: null });
  });

  it('releases a kept installer when a newer version appears', async () => {
    const fake = fakeHost();
    fake.state.releases = [typedOver(fake, { version: '1.1.0' })];
    await afterFirstCheck(fake);
    await vi.advanceTimersByTimeAsync(updateTiming.minIntervalMs);
    await settle();
    expect(checks(fake.log)).toHaveLength(1);

    fake.state.releases = [{ version: '1.2.0' }];
    fake.state.quiet = true;
    fake.log.length = 0;
    await vi.advanceTimersByTimeAsync(updateTiming.tickMs);
    await settle();
    expect(fake.log).toEqual([
      'platform',
      'check 15000',
      'close 1.1.0',
      'download 1.2.0 600000',
      'ask 新版 1.2.0 已下载并验证。安装会关闭并重新打开应用，请先保存正在编辑的内容。现在安装吗？',
      'close 1.2.0',
    ]);
  });

  it('offers a declined version again only when the user checks', async () => {
    const fake = fakeHost();
    fake.state.releases = [{ version: '1.1.0' }];
    fake.state.answers = [false];
    const updates = await afterFirstCheck(fake);
    expect(asks(fake.log)).toHaveLength(1);
    expect(fake.log).toContain('close 1.1.0');
    expect(updates.store.getSnapshot()).toMatchObject({ phase: 'available', available: '1.1.0' });

    await vi.advanceTimersByTimeAsync(updateTiming.minIntervalMs + updateTiming.tickMs);
    await settle();
    expect(checks(fake.log)).toHaveLength(2);
    expect(downloads(fake.log)).toHaveLength(1);
    expect(asks(fake.log)).toHaveLength(1);
    // Not downloaded, so not "ready".
    expect(updates.store.getSnapshot()).toMatchObject({ phase: 'available', available: '1.1.0', percent: null });

    fake.state.answers = [true];
    await updates.checkForUpdate(true);
    expect(downloads(fake.log)).toHaveLength(2);
    expect(asks(fake.log)).toHaveLength(2);
    expect(fake.log.at(-1)).toBe('install 1.1.0');
  });

  it('shows an indeterminate bar for a download of unknown length until it finishes', async () => {
    const fake = fakeHost();
    const percents: Array<[UpdatePhase, number | null]> = [];
    fake.state.releases = [
      {
        version: '1.1.0',
        events: [{ event: 'Started', data: {} }, { event: 'Progress', data: { chunkLength: 500 } }, { event: 'Progress', data: { chunkLength: 500 } }, { event: 'Finished' }],
      },
    ];
    const updates = new UpdateChecks(fake.host);
    updates.store.subscribe(() => {
      const { phase, percent } = updates.store.getSnapshot();
      if (phase === 'downloading') percents.push([phase, percent]);
    });
    await updates.checkForUpdate(true);
    // Notified on every event; the bar stays indeterminate until the end.
    expect(percents.length).toBeGreaterThanOrEqual(5);
    expect(distinct(percents.map(([, percent]) => percent))).toEqual([null, 100]);
  });

  it('counts a known length into whole percents', async () => {
    const fake = fakeHost();
    const percents: Array<number | null> = [];
    fake.state.releases = [
      {
        version: '1.1.0',
        events: [{ event: 'Started', data: { contentLength: 300 } }, { event: 'Progress', data: { chunkLength: 100 } }, { event: 'Progress', data: { chunkLength: 199 } }, { event: 'Finished' }],
      },
    ];
    const updates = new UpdateChecks(fake.host);
    updates.store.subscribe(() => {
      const { phase, percent } = updates.store.getSnapshot();
      if (phase === 'downloading') percents.push(percent);
    });
    await updates.checkForUpdate(true);
    expect(distinct(percents)).toEqual([null, 0, 33, 99, 100]);
  });

  it('makes no request for a manual check while offline', async () => {
    const fake = fakeHost();
    fake.state.online = false;
    fake.state.releases = [{ version: '1.1.0' }];
    const updates = new UpdateChecks(fake.host);
    await updates.checkForUpdate(true);
    expect(fake.log).toEqual([]);
    expect(updates.store.getSnapshot().phase).toBe('offline');
    fake.state.online = true;
    fake.state.releases = [null];
    await updates.checkForUpdate(true);
    expect(updates.store.getSnapshot().phase).toBe('current');
    expect(fake.log.at(-1)).toBe('message 已经是最新版本。 info');
  });

  it('tells the user of a failed manual check, a refused installer included, and runs nothing', async () => {
    const fake = fakeHost();
    fake.state.releases = [{ version: '1.1.0', failDownload: true }];
    const updates = new UpdateChecks(fake.host);
    await updates.checkForUpdate(true);
    expect(updates.store.getSnapshot().phase).toBe('failed');
    expect(fake.log).toEqual([
      'platform',
      'check 15000',
      'download 1.1.0 600000',
      'message 暂时无法完成更新。请检查网络并稍后重试，现有日历仍可使用。 error',
      'close 1.1.0',
    ]);
  });

  it('shows a platform without in-app update as unsupported and asks the updater nothing', async () => {
    const fake = fakeHost('linux');
    const updates = new UpdateChecks(fake.host);
    await updates.checkForUpdate(true);
    expect(updates.store.getSnapshot()).toMatchObject({ phase: 'unsupported', available: null, notes: '', percent: null });
    expect(fake.log).toEqual(['platform']);
  });

  it('does nothing outside the host', async () => {
    const fake = fakeHost();
    const updates = new UpdateChecks({ ...fake.host, inShell: false });
    updates.startUpdateChecks();
    await updates.checkForUpdate(true);
    await vi.advanceTimersByTimeAsync(updateTiming.minIntervalMs);
    expect(fake.log).toEqual([]);
    expect(updates.store.getSnapshot().phase).toBe('idle');
  });

  it('keeps the known installed version when the query fails', async () => {
    const fake = fakeHost();
    const updates = new UpdateChecks(fake.host);
    await updates.readInstalledVersion();
    expect(updates.store.getSnapshot().installed).toBe('1.0.0');
    fake.host.installedVersion = () => Promise.reject('Command plugin:app|version not allowed');
    await updates.readInstalledVersion();
    expect(updates.store.getSnapshot().installed).toBe('1.0.0');
  });

  it('releases the installer when the question cannot be shown, and runs nothing', async () => {
    const fake = fakeHost();
    fake.state.releases = [{ version: '1.1.0' }];
    fake.host.ask = () => Promise.reject('no dialog');
    const updates = new UpdateChecks(fake.host);
    await updates.checkForUpdate(true);
    expect(updates.store.getSnapshot().phase).toBe('failed');
    expect(fake.log.filter((line) => line === 'close 1.1.0')).toHaveLength(1);
    expect(fake.log.some((line) => line.startsWith('install'))).toBe(false);
  });

  it('never runs two checks at once', async () => {
    const fake = fakeHost();
    fake.state.releases = [null];
    const updates = new UpdateChecks(fake.host);
    await Promise.all([updates.checkForUpdate(true), updates.checkForUpdate(true)]);
    expect(checks(fake.log)).toHaveLength(1);
  });

  it('follows the Android build through its own command', async () => {
    const fake = fakeHost('android');
    let progressCalls = 0;
    let prepare: (value: unknown) => void = () => undefined;
    fake.host.androidUpdate = (action) => {
      fake.log.push(`android ${action}`);
      if (action === 'check') return Promise.resolve({ available: true, version: '1.1.0', notes: '新功能' });
      if (action === 'progress') return Promise.resolve({ downloaded: 50 * ++progressCalls, total: 200 });
      if (action === 'prepare') return new Promise((resolve) => (prepare = resolve));
      return Promise.resolve(null);
    };
    fake.state.answers = [true];
    const updates = new UpdateChecks(fake.host);
    const done = updates.checkForUpdate(true);
    await settle();
    await vi.advanceTimersByTimeAsync(updateTiming.androidPollMs * 2);
    expect(updates.store.getSnapshot()).toMatchObject({ phase: 'downloading', available: '1.1.0', notes: '新功能', percent: 50 });
    prepare({ version: '1.1.1' });
    await done;
    await vi.advanceTimersByTimeAsync(updateTiming.androidPollMs * 4);
    expect(fake.log.filter((line) => line === 'android progress')).toHaveLength(2);
    expect(asks(fake.log)[0]).toContain('新版 1.1.1 已下载并验证。请先保存');
    expect(fake.log.at(-1)).toBe('android install');
  });
});
