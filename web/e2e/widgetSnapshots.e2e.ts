// Widget snapshots built in Chromium from a seeded workspace, each sent to the host's own check
// through the command harness: on this host a valid snapshot answers "PLATFORM_UNAVAILABLE".
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { NewRecordFields } from '../src/record';
import type { WidgetSnapshot } from '../src/widget/widgetSnapshot';
import { builtPageDir } from './browser';
import { openModuleHarnessPage } from './moduleHarness';
import type { WidgetBuildCase } from './widgetSeed';

type SeedRecord = Omit<NewRecordFields, 'id'>;
type SeedWindow = { harness: { seed: typeof import('./widgetSeed') } };

const harnessPath = process.env.TESSAVORIN_COMMAND_HARNESS ?? join(dirname(builtPageDir()), 'tools', 'command-harness', 'command-harness');

/** The command harness over a data directory of its own, one JSON line per call. */
class CommandHarness {
  private readonly answers: string[] = [];
  private readonly waiting: ((line: string) => void)[] = [];

  private constructor(
    private readonly child: ChildProcessWithoutNullStreams,
    readonly dataDir: string,
  ) {
    createInterface({ input: child.stdout }).on('line', (line) => {
      const next = this.waiting.shift();
      if (next) next(line);
      else this.answers.push(line);
    });
  }

  static async start(): Promise<CommandHarness> {
    const dataDir = await mkdtemp(join(tmpdir(), 'tessavorin-widget-'));
    const child = spawn(harnessPath, ['--data-dir', dataDir], {
      env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/tessavorin-no-bus' },
    });
    return new CommandHarness(child, dataDir);
  }

  call(command: string, args: unknown): Promise<string> {
    const answer = new Promise<string>((resolve) => {
      const ready = this.answers.shift();
      if (ready !== undefined) resolve(ready);
      else this.waiting.push(resolve);
    });
    this.child.stdin.write(`${JSON.stringify({ command, args })}\n`);
    return answer;
  }

  async close(): Promise<void> {
    this.child.stdin.end();
    await new Promise((resolve) => this.child.once('exit', resolve));
    await rm(this.dataDir, { recursive: true, force: true });
  }
}

let harness: CommandHarness;
let browser: Awaited<ReturnType<typeof openModuleHarnessPage>>;

beforeAll(async () => {
  harness = await CommandHarness.start();
  browser = await openModuleHarnessPage({ seed: 'e2e/widgetSeed.ts' });
});

afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

// Months whose 1st falls on Monday, Tuesday, ... Sunday.
const months = ['2026-06', '2026-09', '2026-04', '2026-01', '2026-05', '2026-08', '2026-02'];
const forty = '标题'.repeat(20);
const fortyOne = `${forty}长`;
const astral = '𝄞😀𠀀'.repeat(14);

function monthRecords(month: string, zone: string): SeedRecord[] {
  const at = (day: number, time: string) => new Date(`${month}-${String(day).padStart(2, '0')}T${time}`).toISOString().replace('.000Z', 'Z');
  const timed = (title: string, start: string, end: string): SeedRecord => ({ kind: 'event', title, schedule: { kind: 'timed', start, end, timeZone: zone } });
  return [
    timed(forty, at(15, '01:00:00Z'), at(15, '02:00:00Z')),
    timed(fortyOne, at(15, '03:00:00Z'), at(15, '04:00:00Z')),
    timed(astral, at(16, '05:00:00Z'), at(16, '06:00:00Z')),
    timed('跨午夜', at(17, '15:00:00Z'), at(17, '17:30:00Z')),
    timed('到午夜', at(18, '14:00:00Z'), at(18, '16:00:00Z')),
    timed('连续三天', at(19, '10:00:00Z'), at(21, '10:00:00Z')),
    timed('第一行\r\n第二行\t\u0007', at(20, '00:00:00Z'), at(20, '00:30:00Z')),
    { kind: 'event', title: '假期', schedule: { kind: 'allDay', startDate: `${month}-22`, endDateExclusive: `${month}-26` } },
    { kind: 'milestone', title: '纪念日', schedule: { kind: 'date', date: `${month}-23` } },
    ...Array.from({ length: 6 }, (_, n): SeedRecord => ({ kind: 'task', title: `待办${n}`, schedule: { kind: 'date', date: `${month}-24` } })),
    {
      kind: 'event',
      title: '每周例会',
      schedule: { kind: 'timed', start: at(1, '02:00:00Z'), end: at(1, '03:00:00Z'), timeZone: zone },
      recurrence: { frequency: 'weekly', interval: 1, count: null, until: null },
    },
  ];
}

test('every snapshot built from the seeded workspace passes the host\'s check', async () => {
  const records = months.flatMap((month) => monthRecords(month, 'Asia/Shanghai'));
  records.push(...monthRecords('2026-03', 'America/New_York'), ...monthRecords('2026-11', 'America/New_York'));
  const cases: WidgetBuildCase[] = months.flatMap((month) =>
    [1, 0].map((weekStartsOn) => ({
      now: `${month}-15T04:00:00.25Z`,
      prefs: { timeZone: 'Asia/Shanghai', weekStartsOn: weekStartsOn as 0 | 1, hourCycle: 'h23' as const },
      showTitles: weekStartsOn === 1,
    })),
  );
  // Google events beside the records, and an account workspace without its session.
  const googleEvent = (title: string, start: string, end: string) => ({ title, schedule: { kind: 'timed' as const, start, end, timeZone: 'UTC' } });
  cases.push(
    {
      now: '2026-01-15T04:00:00Z',
      prefs: { timeZone: 'Asia/Shanghai', weekStartsOn: 1 },
      showTitles: true,
      google: {
        calendars: [
          { events: [googleEvent(fortyOne, '2026-01-16T15:00:00Z', '2026-01-17T01:00:00Z'), googleEvent('零长', '2026-01-18T02:00:00Z', '2026-01-18T02:00:00Z')] },
          { events: [{ title: astral, schedule: { kind: 'allDay', startDate: '2026-01-10', endDateExclusive: '2026-03-01' } }] },
        ],
      },
    },
    { now: '2026-01-15T04:00:00Z', prefs: { timeZone: 'Asia/Shanghai', weekStartsOn: 0 }, showTitles: true, signedOut: true },
  );
  // Clock changes in both directions, twelve-hour times.
  for (const month of ['2026-03', '2026-11']) {
    cases.push({ now: `${month}-05T12:00:00Z`, prefs: { timeZone: 'America/New_York', weekStartsOn: 0, hourCycle: 'h12' }, showTitles: true });
  }
  const snapshots = await browser.page.evaluate(
    ([seedRecords, buildCases]) => (window as unknown as SeedWindow).harness.seed.seededSnapshots(seedRecords as never, buildCases as never),
    [records, cases] as const,
  );
  expect(snapshots).toHaveLength(cases.length);

  for (const [index, snapshot] of snapshots.entries()) {
    const answer = await harness.call('widget_publish', { request: snapshot });
    expect(answer, `case ${index}`).toBe('{"err":{"code":"PLATFORM_UNAVAILABLE"}}');
    // The coverage starts on the week's first day, on or before the 1st.
    expect(new Date(`${snapshot.coverageStart}T00:00:00Z`).getUTCDay(), `case ${index}`).toBe(snapshot.weekStartsOn);
    expect(snapshot.coverageStart <= `${snapshot.days[10]!.date.slice(0, 8)}01`).toBe(true);
  }

  expect(snapshots.filter((snapshot) => snapshot.items.some((item) => item.tone === 'google'))).toHaveLength(1);
  expect(snapshots.filter((snapshot) => snapshot.state === 'signedOut').map((snapshot) => snapshot.items.length)).toEqual([0]);
  const byMonth = (snapshot: WidgetSnapshot) => snapshot.items.map((item) => item.title);
  const january = snapshots[months.indexOf('2026-01') * 2] as WidgetSnapshot;
  expect(byMonth(january)).toContain(forty);
  expect(byMonth(january)).toContain(`${forty.slice(0, 39)}\u2026`);
  expect(byMonth(january)).toContain(`${Array.from(astral).slice(0, 39).join('')}\u2026`);
  expect(january.items.find((item) => item.title === '跨午夜')).toMatchObject({ date: '2026-01-17', lastDate: '2026-01-18', range: '23:00' });
  expect(january.days.find((day) => day.date === '2026-01-24')).toMatchObject({ count: 7, countLabel: '7 项日程' });
});

test('the host refuses what breaks its rules, so the acceptance above means something', async () => {
  const [snapshot] = await browser.page.evaluate(
    (buildCase) => (window as unknown as SeedWindow).harness.seed.seededSnapshots([], [buildCase as never]),
    { now: '2026-01-15T04:00:00Z', prefs: { timeZone: 'Asia/Shanghai', weekStartsOn: 1 }, showTitles: true },
  );
  const valid = snapshot as WidgetSnapshot;
  expect(await harness.call('widget_publish', { request: valid })).toBe('{"err":{"code":"PLATFORM_UNAVAILABLE"}}');
  const broken = [
    { ...valid, days: valid.days.slice(1) },
    { ...valid, weekStartsOn: 2 },
    { ...valid, labels: { ...valid.labels, weekdays: valid.labels.weekdays.slice(1) } },
  ];
  for (const request of broken) expect(await harness.call('widget_publish', { request })).toBe('{"err":{"code":"INVALID_INPUT"}}');
});
