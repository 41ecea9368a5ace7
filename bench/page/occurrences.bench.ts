// Occurrence expansion: 1,000 weekly series, each in a zone and with a count of 200, expanded
// into one year; and 100 open daily series asked for one week ten years after they started.
// Beside them the same expansions by the npm package `rrule` (date-level rules in UTC), when it
// can be loaded: as a package, or from the module path in TESSAVORIN_BENCH_RRULE.
// The summary after the run gives occurrences per second for both.
import { afterAll, bench, describe } from 'vitest';
import { expandOccurrences, type OccurrenceQuery } from '../../web/src/occurrences';

interface RRuleOptions {
  freq: number;
  interval: number;
  count: number | null;
  dtstart: Date;
}
interface RRuleInstance {
  between(after: Date, before: Date, inclusive: boolean): Date[];
}
interface RRuleModule {
  RRule: { WEEKLY: number; DAILY: number; new (options: RRuleOptions, noCache: boolean): RRuleInstance };
}

async function loadRRule(): Promise<RRuleModule | null> {
  const sources = ['rrule', process.env.TESSAVORIN_BENCH_RRULE].filter((source): source is string => Boolean(source));
  for (const source of sources) {
    try {
      const loaded = (await import(/* @vite-ignore */ source)) as RRuleModule & { default?: RRuleModule };
      const module = loaded.RRule ? loaded : loaded.default;
      if (module?.RRule) return module;
    } catch {
      // try the next source
    }
  }
  return null;
}

const ZONES = ['Europe/Paris', 'America/New_York', 'Asia/Shanghai', 'America/Santiago', 'Australia/Lord_Howe'];

function recordId(index: number): string {
  return `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`;
}

function timedSeries(index: number, start: Date, frequency: 'weekly' | 'daily', count: number | null) {
  const end = new Date(start.getTime() + 3_600_000);
  const text = (date: Date) => date.toISOString().replace('.000Z', 'Z');
  return {
    schemaVersion: 1, id: recordId(index), kind: 'event', title: `系列 ${index}`, body: '', status: 'active',
    priority: 'normal', tags: [], links: [],
    schedule: { kind: 'timed', start: text(start), end: text(end), timeZone: ZONES[index % ZONES.length] },
    recurrence: { frequency, interval: 1, count, until: null }, location: '',
    google: { enabled: true, includeBody: false, includeLocation: false }, reminderMinutes: null,
    reminderChannel: 'local', deletedAt: null, createdAt: '2026-01-01T00:00:00Z', updatedAt: '2026-01-01T00:00:00Z',
  };
}

interface Workload {
  readonly name: string;
  readonly records: unknown[];
  readonly query: OccurrenceQuery;
  readonly peerFrequency: 'WEEKLY' | 'DAILY';
  readonly peerStarts: Date[];
  readonly peerCount: number | null;
  readonly from: Date;
  readonly to: Date;
}

const weeklyStarts = Array.from({ length: 1000 }, (_, i) => new Date(Date.UTC(2025, 5, 1 + (i % 28), 1 + (i % 12), 0, 0)));
const dailyStarts = Array.from({ length: 100 }, (_, i) => new Date(Date.UTC(2016, 0, 4 + (i % 7), 1 + (i % 12), 0, 0)));

const WORKLOADS: readonly Workload[] = [
  {
    name: '1,000 weekly series (zones, count 200) over 2026',
    records: weeklyStarts.map((start, i) => timedSeries(i, start, 'weekly', 200)),
    query: { startDate: '2026-01-01', endDateExclusive: '2027-01-01' },
    peerFrequency: 'WEEKLY', peerStarts: weeklyStarts, peerCount: 200,
    from: new Date(Date.UTC(2026, 0, 1)), to: new Date(Date.UTC(2027, 0, 1)),
  },
  {
    name: '100 open daily series since 2016, one week of 2026',
    records: dailyStarts.map((start, i) => timedSeries(i, start, 'daily', null)),
    query: { startDate: '2026-01-05', endDateExclusive: '2026-01-12' },
    peerFrequency: 'DAILY', peerStarts: dailyStarts, peerCount: null,
    from: new Date(Date.UTC(2026, 0, 5)), to: new Date(Date.UTC(2026, 0, 12)),
  },
];

function expandAll(workload: Workload): number {
  let occurrences = 0;
  for (const record of workload.records) occurrences += expandOccurrences(record, workload.query).length;
  return occurrences;
}

function peerExpandAll(peer: RRuleModule, workload: Workload): number {
  let occurrences = 0;
  for (const dtstart of workload.peerStarts) {
    const rule = new peer.RRule(
      { freq: peer.RRule[workload.peerFrequency], interval: 1, count: workload.peerCount, dtstart },
      true,
    );
    // Occurrences that start inside the range; the range end is exclusive.
    occurrences += rule.between(workload.from, workload.to, false).length;
  }
  return occurrences;
}

// Runs the workload for at least a second (and at least twice, the first run warming up).
function occurrencesPerSecond(run: () => number): number {
  run();
  let occurrences = 0;
  const started = performance.now();
  do occurrences += run();
  while (performance.now() - started < 1000);
  return occurrences / ((performance.now() - started) / 1000);
}

const peer = await loadRRule();

for (const workload of WORKLOADS) {
  describe(`${workload.name}: ${expandAll(workload)} occurrences per run`, () => {
    bench('expandOccurrences', () => {
      expandAll(workload);
    }, { iterations: 5, time: 0 });
    if (peer !== null) {
      bench(`rrule (UTC, date-level): ${peerExpandAll(peer, workload)} occurrences per run`, () => {
        peerExpandAll(peer, workload);
      }, { iterations: 5, time: 0 });
    }
  });
}

afterAll(() => {
  const format = (value: number) => Math.round(value).toLocaleString('en-US');
  const lines = WORKLOADS.map((workload) => {
    const ours = occurrencesPerSecond(() => expandAll(workload));
    if (peer === null) return `${workload.name}: ${format(ours)} occurrences/s (rrule not loaded)`;
    const theirs = occurrencesPerSecond(() => peerExpandAll(peer, workload));
    return `${workload.name}: ${format(ours)} occurrences/s, rrule ${format(theirs)} occurrences/s (${(ours / theirs).toFixed(1)}x)`;
  });
  console.log(['', 'occurrence expansion', ...lines].join('\n'));
}, 120_000);
