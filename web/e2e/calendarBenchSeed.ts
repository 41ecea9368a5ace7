// A generated workspace of 10,000 records for the calendar benchmark (a tenth weekly series,
// five zones), stored through the controller, and the timing of its month's day buckets.
import { AppController } from '../src/app/controller/appController';
import { preferencesBaseline } from '../src/app/controller/localChanges';
import { ExperienceStore } from '../src/app/continuity/experienceStore';
import { monthGridDays, occurrencesByDay } from '../src/occurrences';
import { createRecord, type Record } from '../src/record';
import { deepFreeze } from '../src/store/drivers/cachingDriver';
import { addDays } from '../src/time';

const zones = ['Europe/Paris', 'Asia/Shanghai', 'America/New_York', 'UTC', 'Australia/Sydney'];
const prefsChange = { timeZone: 'Europe/Paris', weekStartsOn: 1 as const };

/** 10,000 records over four years around the date. */
export function generatedRecords(around: string): Record[] {
  const records: Record[] = [];
  for (let index = 0; index < 10_000; index += 1) {
    const date = addDays(around, ((index * 37) % 1461) - 730);
    const hour = String(6 + (index % 14)).padStart(2, '0');
    const series = index % 10 === 0;
    const kind = series ? 'event' : (['event', 'task', 'milestone', 'note', 'event'] as const)[index % 5];
    const timed = { kind: 'timed' as const, start: `${date}T${hour}:00:00Z`, end: `${date}T${hour}:45:00Z`, timeZone: zones[index % zones.length] };
    const schedule = kind === 'note' ? { kind: 'none' as const } : kind === 'milestone' ? { kind: 'date' as const, date } : timed;
    const id = `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`;
    const recurrence = series ? { frequency: 'weekly' as const, interval: 1, count: null, until: null } : null;
    records.push(createRecord({ id, kind, title: `记录 ${index}`, schedule, recurrence }, '2026-01-01T00:00:00Z'));
  }
  return records;
}

export async function seedBenchWorkspace(date: string): Promise<number> {
  const app = new AppController();
  await app.start();
  if (app.getSnapshot().accountEntry !== null) await app.useGuest();
  const state = app.getSnapshot();
  await app.savePreferences({ ...state.prefs, ...prefsChange }, preferencesBaseline(state.snapshot?.settings ?? null));
  await new ExperienceStore(app.driver, app.repo.workspaceId).saveView({ view: 'agenda', date, route: 'calendar' });
  const records = generatedRecords(date);
  await app.importCalendar(records, (candidates) => [...candidates]);
  return app.getSnapshot().records.length;
}

/**
 * Median milliseconds of the day buckets of the date's month grid, and the items they hold; the
 * records are frozen as the store hands them to the page.
 */
export function timeBuckets(date: string, rounds = 7): { median: number; items: number } {
  const records = generatedRecords(date).map((record) => deepFreeze(record));
  const days = monthGridDays(date, prefsChange);
  const times: number[] = [];
  let items = 0;
  for (let round = 0; round < rounds; round += 1) {
    const start = performance.now();
    const buckets = occurrencesByDay(records, days, prefsChange);
    times.push(performance.now() - start);
    items = [...buckets.values()].reduce((total, bucket) => total + bucket.items.length, 0);
  }
  return { median: times.sort((a, b) => a - b)[Math.floor(rounds / 2)], items };
}
