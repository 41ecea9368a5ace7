import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { expandOccurrences } from '../occurrences/occurrences';
import type { Record, Schedule } from '../record/recordTypes';
import { eventRecord } from '../record/testRecords';
import { addDays } from '../time/dateArithmetic';
import { exportIcs } from './exportIcs';
import { previewIcsImport } from './previewIcsImport';

// Calendar files as an independent reader sees them: Debian's python3-icalendar with
// python3-recurring-ical-events (tools/ics-oracle/read_ics.py). Our exports must read back with
// the instants of our own expansion, and foreign files must give the events the reader lists.
interface Seen {
  summary: string;
  start: string;
  end: string;
}

const RANGE = { startDate: '2020-01-01', endDateExclusive: '2028-01-01' };
const USER_ZONE = 'Asia/Shanghai';
const FOREIGN = resolve(import.meta.dirname, '../../../tests/fixtures/ics-foreign');
const savedZone = process.env.TZ;

afterEach(() => {
  if (savedZone === undefined) delete process.env.TZ;
  else process.env.TZ = savedZone;
});

/** The reader's non-cancelled occurrences; a date without an end lasts one day. */
function independentReading(text: string, processZone = 'UTC'): Seen[] {
  const script = resolve(import.meta.dirname, '../../../tools/ics-oracle/read_ics.py');
  const output = execFileSync('/usr/bin/python3', [script, RANGE.startDate, RANGE.endDateExclusive, USER_ZONE], {
    input: text,
    encoding: 'utf8',
    env: { ...process.env, TZ: processZone },
  });
  const { occurrences } = JSON.parse(output) as { occurrences: Array<Seen & { status: string; end: string | null }> };
  return sorted(occurrences.filter((seen) => seen.status !== 'CANCELLED').map(({ summary, start, end }) => ({
    summary,
    start,
    end: end === null || (end === start && start.length === 10) ? (start.length === 10 ? addDays(start, 1) : start) : end,
  })));
}

function bounds(schedule: Schedule): { start: string; end: string } {
  if (schedule.kind === 'allDay') return { start: schedule.startDate, end: schedule.endDateExclusive };
  if (schedule.kind === 'timed') return { start: schedule.start, end: schedule.end };
  throw new Error('undated');
}

function sorted(seen: Seen[]): Seen[] {
  return [...seen].sort((a, b) => `${a.start} ${a.summary}`.localeCompare(`${b.start} ${b.summary}`));
}

function seenRecords(records: readonly Record[]): Seen[] {
  return sorted(records.map((record) => ({ summary: record.title, ...bounds(record.schedule) })));
}

function timed(id: string, title: string, timeZone: string, start: string, minutes: number, recurrence: object | null = null) {
  const end = new Date(Date.parse(start) + minutes * 60_000).toISOString().replace('.000Z', 'Z');
  return eventRecord({ id, title, schedule: { kind: 'timed', start, end, timeZone }, recurrence });
}

function allDay(id: string, title: string, startDate: string, days: number, recurrence: object | null = null) {
  return eventRecord({ id, title, schedule: { kind: 'allDay', startDate, endDateExclusive: addDays(startDate, days) }, recurrence });
}

const uuid = (n: number) => `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;

// Series across clock changes in both hemispheres, a half-hour change, month ends, leap days,
// a series whose local time the spring change skips, and a single event across midnight.
const EXPORTED = [
  timed(uuid(1), 'Paris weekly', 'Europe/Paris', '2026-03-12T08:30:00Z', 60, { frequency: 'weekly', interval: 1, count: 10, until: null }),
  timed(uuid(2), 'New York daily', 'America/New_York', '2026-10-28T13:00:00Z', 15, { frequency: 'daily', interval: 1, count: null, until: '2026-11-06' }),
  timed(uuid(3), 'Sydney fortnightly', 'Australia/Sydney', '2026-03-19T22:00:00Z', 90, { frequency: 'weekly', interval: 2, count: 6, until: null }),
  timed(uuid(4), 'Lord Howe', 'Australia/Lord_Howe', '2026-09-30T22:00:00Z', 30, { frequency: 'daily', interval: 1, count: 8, until: null }),
  timed(uuid(5), 'Month end', 'Asia/Shanghai', '2026-01-31T02:00:00Z', 60, { frequency: 'monthly', interval: 1, count: 6, until: null }),
  timed(uuid(6), 'Gap night', 'Europe/Paris', '2026-03-27T01:30:00Z', 60, { frequency: 'daily', interval: 1, count: 5, until: null }),
  timed(uuid(7), 'Across midnight', 'America/Los_Angeles', '2026-07-04T06:00:00Z', 120),
  timed(uuid(8), 'Kathmandu', 'Asia/Kathmandu', '2026-05-01T03:15:00Z', 45, { frequency: 'monthly', interval: 12, count: 3, until: null }),
  allDay(uuid(9), 'Month end', '2026-01-31', 1, { frequency: 'monthly', interval: 1, count: null, until: '2027-12-31' }),
  allDay(uuid(10), 'Trip', '2026-07-01', 3, { frequency: 'weekly', interval: 1, count: 4, until: null }),
  allDay(uuid(11), 'Single day', '2026-12-31', 1),
];

// A series occurrence at a local time the spring change skips: the reader moves it forward, we
// drop it and, since it does not count towards COUNT, end the series one occurrence later.
const movedByReader = (seen: Seen) => seen.summary === 'Gap night' && seen.start === '2026-03-29T01:30:00Z';
const addedByUs = (seen: Seen) => seen.summary === 'Gap night' && seen.start === '2026-04-01T00:30:00Z';

describe('the independent reader', () => {
  it('reads our export with the instants of our own expansion, the skipped local time aside', async () => {
    const { text, skipped } = await exportIcs(EXPORTED, { exportedAt: '2026-06-01T08:00:00Z' });
    expect(skipped).toEqual([]);
    const ours = sorted(EXPORTED.flatMap((record) => expandOccurrences(record, { ...RANGE, limit: 2000 }).map((occurrence) => ({
      summary: record.title as string,
      ...bounds(occurrence.schedule),
    }))));
    const theirs = independentReading(text);
    expect([theirs.filter(movedByReader).length, ours.filter(addedByUs).length]).toEqual([1, 1]);
    expect(theirs.filter((seen) => !movedByReader(seen))).toEqual(ours.filter((seen) => !addedByUs(seen)));
    expect(ours.length).toBeGreaterThan(50);
  });

  const files = readdirSync(FOREIGN).filter((name) => name.endsWith('.ics')).sort();
  it.each(files)('and our import agree on the events of %s', async (name) => {
    const text = readFileSync(resolve(FOREIGN, name), 'utf8');
    const preview = await previewIcsImport(text, { timeZone: USER_ZONE, ...RANGE, recurrenceRange: RANGE, untitled: '无标题' });
    expect(preview.unsupported).toBe(0);
    expect(seenRecords(preview.records)).toEqual(independentReading(text));
  });

  it('gives the same events for a file without zone definitions whatever the process zone', async () => {
    const text = readFileSync(resolve(FOREIGN, 'no-vtimezone.ics'), 'utf8');
    const readings = [];
    for (const zone of ['Asia/Shanghai', 'UTC', 'America/Anchorage']) {
      process.env.TZ = zone;
      const preview = await previewIcsImport(text, { timeZone: USER_ZONE, ...RANGE, untitled: '无标题' });
      readings.push({ ours: seenRecords(preview.records), theirs: independentReading(text, zone) });
    }
    expect(readings[0]!.ours).toEqual(readings[0]!.theirs);
    expect(new Set(readings.map((reading) => JSON.stringify(reading))).size).toBe(1);
  });
});
