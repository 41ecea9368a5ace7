// RFC 5545 rule expansion: 1,000 version 3 series (daily to yearly rules with BYDAY ordinals,
// BYMONTHDAY, BYSETPOS, intervals and WKST, at wall times in several zones, some inside the
// daylight-saving changes) expanded over the year 2026; beside them the npm package `rrule`
// on the same rules with the same DTSTART;TZID (as a package, or from the module path in
// TESSAVORIN_BENCH_RRULE). The summary after the run gives occurrences per second for both.
import { afterAll, bench, describe } from 'vitest';
import { expandOccurrencesV3, type OccurrenceQuery, parseRecurrenceRules } from '../../web/src/occurrences';
import { addDays } from '../../web/src/time';
import { localDateTimeCandidates } from '../../web/src/time/localDateTime';

interface RRuleSet {
  between(after: Date, before: Date, inclusive: boolean): Date[];
}
interface RRuleModule {
  rrulestr(text: string, options?: { cache?: boolean }): RRuleSet;
}

async function loadRRule(): Promise<RRuleModule | null> {
  const sources = ['rrule', process.env.TESSAVORIN_BENCH_RRULE].filter((source): source is string => Boolean(source));
  for (const source of sources) {
    try {
      const loaded = (await import(/* @vite-ignore */ source)) as RRuleModule & { default?: RRuleModule };
      const module = loaded.rrulestr ? loaded : loaded.default;
      if (module?.rrulestr) return module;
    } catch {
      // try the next source
    }
  }
  return null;
}

const ZONES = ['Europe/Paris', 'America/New_York', 'Asia/Shanghai', 'America/Santiago', 'Australia/Sydney', 'Europe/London'];
const RULES = [
  'FREQ=DAILY;INTERVAL=2',
  'FREQ=DAILY;BYMONTH=6,7,8',
  'FREQ=WEEKLY;BYDAY=MO,WE,FR',
  'FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH;WKST=SU',
  'FREQ=MONTHLY;BYDAY=-1FR',
  'FREQ=MONTHLY;BYMONTHDAY=1,15,-1',
  'FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1',
  'FREQ=YEARLY;BYMONTH=3,9;BYDAY=2SU',
  'FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=31',
  'FREQ=WEEKLY;BYDAY=SA,SU;COUNT=80',
];
const TIMES = ['09:30:00', '02:30:00', '18:00:00', '00:15:00'];

function recordId(index: number): string {
  return `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`;
}

interface Series {
  readonly record: unknown;
  readonly peerText: string;
  /** The same rule from the same wall time read as UTC: the peer's fast path, not exact across zones. */
  readonly peerUtcText: string;
}

/** The first day on or after `seed` on which the rule starts a series at that wall time. */
function series(index: number): Series {
  const rule = RULES[index % RULES.length];
  const zone = ZONES[index % ZONES.length];
  const time = TIMES[Math.floor(index / RULES.length) % TIMES.length];
  let date = addDays('2025-06-01', index % 200);
  for (;;) {
    const [start] = localDateTimeCandidates(`${date}T${time}`, zone);
    if (start !== undefined) {
      const end = new Date(Date.parse(start) + 3_600_000).toISOString().replace('.000Z', 'Z');
      const schedule = { kind: 'timed' as const, start, end, timeZone: zone };
      try {
        parseRecurrenceRules([`RRULE:${rule}`], schedule);
        const record = {
          schemaVersion: 3, id: recordId(index), kind: 'event', title: `系列 ${index}`, body: '', status: 'active',
          priority: 'normal', tags: [], links: [], schedule, location: '',
          recurrence: { kind: 'rfc5545', rules: [`RRULE:${rule}`], exceptions: [] },
          google: { enabled: true, includeBody: false, includeLocation: false }, reminderMinutes: null,
          reminderChannel: 'local', deletedAt: null, createdAt: '2026-01-01T00:00:00Z', updatedAt: '2026-01-01T00:00:00Z',
          experience: { reminders: null, related: [], seriesId: null, planning: null, travel: null, lunar: null, attachments: [] },
        };
        const compact = `${date.replaceAll('-', '')}T${time.replaceAll(':', '')}`;
        return { record, peerText: `DTSTART;TZID=${zone}:${compact}\nRRULE:${rule}`, peerUtcText: `DTSTART:${compact}Z\nRRULE:${rule}` };
      } catch {
        // not a start of this rule
      }
    }
    date = addDays(date, 1);
  }
}

const SERIES = Array.from({ length: 1000 }, (_, index) => series(index));
const QUERY: OccurrenceQuery = { startDate: '2026-01-01', endDateExclusive: '2027-01-01', limit: 2000, timeZone: 'UTC' };
const FROM = new Date(Date.UTC(2026, 0, 1));
const TO = new Date(Date.UTC(2027, 0, 1));

function expandAll(): number {
  let occurrences = 0;
  for (const { record } of SERIES) occurrences += expandOccurrencesV3(record, QUERY).length;
  return occurrences;
}

function peerExpandAll(peer: RRuleModule, text: (series: Series) => string = (series) => series.peerText): number {
  let occurrences = 0;
  for (const series of SERIES) occurrences += peer.rrulestr(text(series), { cache: false }).between(FROM, TO, false).length;
  return occurrences;
}

const utcText = (series: Series) => series.peerUtcText;

// One timed run: the zoned peer takes tens of seconds per run.
function oncePerSecond(run: () => number): number {
  const started = performance.now();
  const occurrences = run();
  return occurrences / ((performance.now() - started) / 1000);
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

describe(`1,000 RFC 5545 series over 2026: ${expandAll()} occurrences per run`, () => {
  bench('expandOccurrencesV3', () => {
    expandAll();
  }, { iterations: 5, time: 0 });
  if (peer !== null) {
    bench(`rrule (DTSTART;TZID): ${peerExpandAll(peer)} occurrences per run`, () => {
      peerExpandAll(peer);
    }, { iterations: 1, time: 0, warmupIterations: 0 });
    bench(`rrule (UTC, not exact across zones): ${peerExpandAll(peer, utcText)} occurrences per run`, () => {
      peerExpandAll(peer, utcText);
    }, { iterations: 5, time: 0 });
  }
});

afterAll(() => {
  const format = (value: number) => Math.round(value).toLocaleString('en-US');
  const ours = occurrencesPerSecond(expandAll);
  const line = peer === null
    ? `expandOccurrencesV3: ${format(ours)} occurrences/s (rrule not loaded)`
    : `expandOccurrencesV3: ${format(ours)} occurrences/s; rrule with TZID ${format(oncePerSecond(() => peerExpandAll(peer)))} occurrences/s, ` +
      `rrule in UTC ${format(occurrencesPerSecond(() => peerExpandAll(peer, utcText)))} occurrences/s`;
  console.log(['', 'RFC 5545 expansion, 1,000 series over 2026', line].join('\n'));
}, 120_000);
