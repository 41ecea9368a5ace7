import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { expandOccurrencesV3 } from '../occurrences/occurrencesV3';
import type { Schedule } from '../record/recordTypes';
import { exportIcsV3 } from './exportIcsV3';
import { LOSSLESS_CORPUS } from './testLosslessRecords';

// The lossless files as Debian's python3-icalendar and python3-recurring-ical-events read them
// (tools/ics-oracle/read_ics.py): they must parse, and every occurrence must agree.
interface Seen {
  uid: string;
  summary: string;
  status?: string;
  start: string;
  end: string | null;
}

const RANGE = { startDate: '2025-01-01', endDateExclusive: '2031-01-01' };

function independentReading(text: string): Seen[] {
  const script = resolve(import.meta.dirname, '../../../tools/ics-oracle/read_ics.py');
  const output = execFileSync('/usr/bin/python3', [script, RANGE.startDate, RANGE.endDateExclusive], { input: text, encoding: 'utf8' });
  return (JSON.parse(output) as { occurrences: Seen[] }).occurrences;
}

function bounds(schedule: Schedule): { start: string; end: string } {
  if (schedule.kind === 'allDay') return { start: schedule.startDate, end: schedule.endDateExclusive };
  if (schedule.kind === 'timed') return { start: schedule.start, end: schedule.end };
  throw new Error('undated occurrence');
}

function order(seen: Seen[]): Seen[] {
  return [...seen].sort((a, b) => `${a.start} ${a.uid} ${a.summary}`.localeCompare(`${b.start} ${b.uid} ${b.summary}`));
}

describe('lossless files read by an independent reader', () => {
  it('agree with our expansion on every occurrence of the corpus', async () => {
    const records = LOSSLESS_CORPUS.map(([, record]) => record);
    const text = await exportIcsV3(records, { exportedAt: '2026-06-01T08:00:00Z' });
    const theirs = independentReading(text).filter((seen) => seen.status !== 'CANCELLED').map(({ status: _status, ...seen }) => seen);
    const ours = records.flatMap((record) => expandOccurrencesV3(record, { ...RANGE, limit: 2000, timeZone: 'UTC' }).map((occurrence) => ({
      uid: `${occurrence.recordId}@tessavorin`, summary: occurrence.title, ...bounds(occurrence.schedule),
    })));
    expect(ours.length).toBeGreaterThan(50);
    expect(order(theirs)).toEqual(order(ours));
  });
});
