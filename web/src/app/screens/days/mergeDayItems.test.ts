import { describe, expect, it } from 'vitest';
import { occurrencesByDay } from '../../../occurrences';
import { allDay, onDate, testRecord, timed } from '../../../occurrences/testDayRecords';
import { mergeDayItems } from './mergeDayItems';
import type { GoogleDayItem } from './dayItem';

const prefs = { timeZone: 'Europe/Paris' };
const day = '2026-03-10';

function localItems(...records: ReturnType<typeof testRecord>[]) {
  return occurrencesByDay(records, [day], prefs).get(day)?.items ?? [];
}

const googleTimed = (id: string, start: string): GoogleDayItem => ({
  calendarId: 'primary',
  id,
  title: id,
  schedule: { kind: 'timed', start, end: '2026-03-10T23:00:00Z', timeZone: 'UTC' },
});

describe('mergeDayItems', () => {
  it('puts all-day and date items first by key, then timed ones by start', () => {
    const nine = testRecord({ title: 'nine', schedule: timed('2026-03-10T08:00:00Z', '2026-03-10T09:00:00Z') });
    const eight = testRecord({ title: 'eight', schedule: timed('2026-03-10T07:00:00Z', '2026-03-10T08:00:00Z') });
    const whole = testRecord({ title: 'whole', schedule: allDay(day, '2026-03-11') });
    const milestone = testRecord({ title: 'milestone', kind: 'milestone', schedule: onDate(day) });
    const merged = mergeDayItems(localItems(nine, eight, whole, milestone), []);
    const titles = merged.map((entry) => (entry.source === 'local' ? entry.item.record.title : ''));
    const untimed = [whole, milestone].map((record) => `local/${record.id}/${day}`).sort((a, b) => a.localeCompare(b));
    expect(merged.slice(0, 2).map((entry) => entry.key)).toEqual(untimed);
    expect(titles.slice(2)).toEqual(['eight', 'nine']);
  });

  it('orders equal timed starts by key and local and Google items together', () => {
    const local = testRecord({ title: 'local', schedule: timed('2026-03-10T07:00:00Z', '2026-03-10T08:00:00Z') });
    const merged = mergeDayItems(localItems(local), [googleTimed('b', '2026-03-10T06:00:00Z'), googleTimed('a', '2026-03-10T07:00:00Z')]);
    expect(merged.map((entry) => entry.source)).toEqual(['google', 'google', 'local']);
    expect(merged[0].key).toBe('google/primary/b');
    // a and the local item start together: "google/…" precedes "local/…".
    expect(merged[1].key).toBe('google/primary/a');
  });

  it('keeps Google all-day events before local ones among items that are not timed', () => {
    const local = testRecord({ schedule: allDay(day, '2026-03-11') });
    const google: GoogleDayItem = { calendarId: 'c', id: 'e', title: 'g', schedule: { kind: 'allDay', startDate: day, endDateExclusive: '2026-03-11' } };
    expect(mergeDayItems(localItems(local), [google]).map((entry) => entry.source)).toEqual(['google', 'local']);
  });
});
