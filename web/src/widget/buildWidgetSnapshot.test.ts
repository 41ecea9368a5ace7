import { describe, expect, test } from 'vitest';
import { buildWidgetSnapshot, widgetSnapshotKey } from './buildWidgetSnapshot';
import { buildInput, recordId, testPrefs, testRecord, timedRecord } from './widgetTestInput';
import type { WidgetSnapshot } from './widgetSnapshot';

const dayOf = (snapshot: WidgetSnapshot, date: string) => snapshot.days.find((day) => day.date === date)!;
const itemsOn = (snapshot: WidgetSnapshot, date: string) => dayOf(snapshot, date).items.map((index) => snapshot.items[index]!);

describe('coverage', () => {
  test('starts at the week start on or before the 1st and runs 126 days; weekdays follow the week start', () => {
    // 2026-01-01 is a Thursday; today is the 15th.
    const monday = buildWidgetSnapshot(buildInput());
    expect(monday).toMatchObject({ coverageStart: '2025-12-29', coverageEnd: '2026-05-04', weekStartsOn: 1, horizonEnd: '2027-01-16' });
    expect(monday.days).toHaveLength(126);
    expect(monday.days[0]!.date).toBe('2025-12-29');
    expect(monday.days[125]!.date).toBe('2026-05-03');
    expect(monday.labels.weekdays).toEqual(['一', '二', '三', '四', '五', '六', '日']);
    expect(monday.months.map((month) => month.month)).toEqual(['2025-12', '2026-01', '2026-02', '2026-03', '2026-04', '2026-05']);
    expect(monday.months[1]!.label).toBe('2026年1月');
    const sunday = buildWidgetSnapshot(buildInput({ prefs: { ...testPrefs, weekStartsOn: 0 } }));
    expect(sunday).toMatchObject({ coverageStart: '2025-12-28', coverageEnd: '2026-05-03', weekStartsOn: 0 });
    expect(sunday.labels.weekdays[0]).toBe('日');
  });

  test('today is read in the preference\'s zone', () => {
    // 2026-02-28T20:00Z is already March 1st in Shanghai, still February in New York.
    const now = Date.parse('2026-02-28T20:00:00Z');
    expect(buildWidgetSnapshot(buildInput({ now })).coverageStart).toBe('2026-02-23');
    expect(buildWidgetSnapshot(buildInput({ now, prefs: { ...testPrefs, timeZone: 'America/New_York' } })).coverageStart).toBe('2026-01-26');
  });

  test('the generation instant has only the fraction digits it needs; the key ignores it', () => {
    const first = buildWidgetSnapshot(buildInput({ now: Date.parse('2026-01-15T04:00:00.500Z') }));
    const second = buildWidgetSnapshot(buildInput({ now: Date.parse('2026-01-15T04:00:00Z') }));
    expect([first.generatedAt, second.generatedAt]).toEqual(['2026-01-15T04:00:00.5Z', '2026-01-15T04:00:00Z']);
    expect(widgetSnapshotKey(first)).toBe(widgetSnapshotKey(second));
    expect(widgetSnapshotKey(first)).not.toBe(widgetSnapshotKey(buildWidgetSnapshot(buildInput({ showTitles: false }))));
    expect(Object.keys(JSON.parse(widgetSnapshotKey(first)) as object)[3]).toBe('generatedAt');
  });
});

describe('items on days', () => {
  test('an event over midnight lies on two days with its start time as range; one ending at midnight on one', () => {
    const snapshot = buildWidgetSnapshot(
      buildInput({
        records: [
          timedRecord(1, '夜班', '2026-01-20T15:00:00Z', '2026-01-20T17:00:00Z'),
          timedRecord(2, '晚会', '2026-01-22T14:00:00Z', '2026-01-22T16:00:00Z'),
        ],
        google: { calendars: [{ events: [{ title: '提醒', schedule: { kind: 'timed', start: '2026-01-23T02:00:00Z', end: '2026-01-23T02:00:00Z', timeZone: 'UTC' } }] }] },
      }),
    );
    expect(itemsOn(snapshot, '2026-01-20').map((item) => item.title)).toEqual(['夜班']);
    expect(itemsOn(snapshot, '2026-01-21')[0]).toMatchObject({ title: '夜班', date: '2026-01-20', lastDate: '2026-01-21', time: '23:00', range: '23:00' });
    expect(itemsOn(snapshot, '2026-01-22')[0]).toMatchObject({ title: '晚会', lastDate: '2026-01-22', range: '22:00–0:00' });
    expect(itemsOn(snapshot, '2026-01-23')[0]).toMatchObject({ title: '提醒', time: '10:00', range: '10:00' });
    expect(dayOf(snapshot, '2026-01-23').count).toBe(1);
    expect(snapshot.items.filter((item) => item.title === '夜班')).toHaveLength(1);
  });

  test('an event that began before the coverage is shown from its first day on', () => {
    const snapshot = buildWidgetSnapshot(
      buildInput({ records: [testRecord(1, { title: '旅行', schedule: { kind: 'allDay', startDate: '2025-12-20', endDateExclusive: '2025-12-31' } })] }),
    );
    expect(snapshot.days.slice(0, 3).map((day) => day.count)).toEqual([1, 1, 0]);
    expect(snapshot.items[0]).toMatchObject({ date: '2025-12-20', lastDate: '2025-12-30', allDay: true, start: null, time: '', range: '' });
  });

  test('a day of six items lists four, counts six and speaks three titles', () => {
    const records = Array.from({ length: 6 }, (_, n) => testRecord(n + 1, { title: `项目${n + 1}`, schedule: { kind: 'date', date: '2026-02-02' } }));
    const day = dayOf(buildWidgetSnapshot(buildInput({ records })), '2026-02-02');
    expect(day).toMatchObject({ count: 6, countLabel: '6 项日程' });
    expect(day.items).toHaveLength(4);
    expect(day.a11y).toBe('2月2日周一，6 项日程，项目1，项目2，项目3');
    const hidden = dayOf(buildWidgetSnapshot(buildInput({ records, showTitles: false })), '2026-02-02');
    expect(hidden.a11y).toBe('2月2日周一，6 项日程');
  });

  test('untimed items come first, by title then key; an item on several days and upcoming is listed once', () => {
    const snapshot = buildWidgetSnapshot(
      buildInput({
        records: [
          timedRecord(1, 'A 早会', '2026-01-16T01:00:00Z', '2026-01-16T02:00:00Z'),
          testRecord(2, { title: 'B', schedule: { kind: 'allDay', startDate: '2026-01-16', endDateExclusive: '2026-01-18' } }),
          testRecord(3, { title: 'B', kind: 'task', schedule: { kind: 'date', date: '2026-01-16' } }),
          testRecord(4, { title: 'A', kind: 'note', schedule: { kind: 'date', date: '2026-01-16' } }),
        ],
      }),
    );
    expect(itemsOn(snapshot, '2026-01-16').map((item) => item.key)).toEqual([
      `${recordId(4)}/2026-01-16`,
      `${recordId(2)}/2026-01-16`,
      `${recordId(3)}/2026-01-16`,
      `${recordId(1)}/2026-01-16T01:00:00Z`,
    ]);
    expect(snapshot.items).toHaveLength(4);
    expect(snapshot.upcoming.map((index) => snapshot.items[index]!.title)).toEqual(['A', 'B', 'B', 'A 早会']);
  });

  test('titles hidden: every item carries its kind\'s name', () => {
    const snapshot = buildWidgetSnapshot(
      buildInput({
        showTitles: false,
        records: [testRecord(1, { title: '秘密', kind: 'milestone', schedule: { kind: 'date', date: '2026-01-16' } })],
        google: { calendars: [{ events: [{ title: '私事', schedule: { kind: 'allDay', startDate: '2026-01-16', endDateExclusive: '2026-01-17' } }] }] },
      }),
    );
    expect(snapshot.items.map((item) => [item.title, item.tone, item.key])).toEqual([
      ['日程', 'google', 'google/0/0'],
      ['重要日期', 'milestone', `${recordId(1)}/2026-01-16`],
    ]);
    expect(snapshot.showTitles).toBe(false);
  });

  test('archived, deleted and unscheduled records and records that cannot be expanded are left out', () => {
    const snapshot = buildWidgetSnapshot(
      buildInput({
        records: [
          testRecord(1, { status: 'archived', schedule: { kind: 'date', date: '2026-01-16' } }),
          testRecord(2, { deletedAt: '2026-01-01T00:00:00Z', schedule: { kind: 'date', date: '2026-01-16' } }),
          testRecord(3, { kind: 'note', schedule: { kind: 'none' } }),
          testRecord(4, {
            schedule: { kind: 'allDay', startDate: '2026-01-16', endDateExclusive: '2026-01-17' },
            recurrence: { frequency: 'daily', interval: 1, count: null, until: null },
          }),
          {
            ...testRecord(5, {
              schedule: { kind: 'allDay', startDate: '2026-01-16', endDateExclusive: '2026-01-17' },
              recurrence: { frequency: 'weekly', interval: 1, count: null, until: null },
            }),
            title: 7,
          } as never,
        ],
      }),
    );
    expect(new Set(snapshot.items.map((item) => item.recordId))).toEqual(new Set([recordId(4)]));
  });
});

describe('upcoming and completeness', () => {
  test('25 candidates give 24 upcoming items and an incomplete list', () => {
    const records = Array.from({ length: 25 }, (_, n) =>
      timedRecord(n + 1, `会${n}`, `2026-01-${String(16 + (n % 10)).padStart(2, '0')}T0${n % 8}:00:00Z`, `2026-01-${String(16 + (n % 10)).padStart(2, '0')}T09:00:00Z`),
    );
    const snapshot = buildWidgetSnapshot(buildInput({ records }));
    expect(snapshot.upcoming).toHaveLength(24);
    expect(snapshot).toMatchObject({ complete: true, upcomingComplete: false });
    expect(buildWidgetSnapshot(buildInput({ records: records.slice(1) })).upcomingComplete).toBe(true);
  });

  test('an untimed item comes before a timed one of the same effective start', () => {
    const snapshot = buildWidgetSnapshot(
      buildInput({
        records: [
          timedRecord(1, 'A 零点', '2026-01-15T16:00:00Z', '2026-01-15T17:00:00Z'),
          testRecord(2, { title: 'B', schedule: { kind: 'date', date: '2026-01-16' } }),
        ],
      }),
    );
    expect(snapshot.upcoming.map((index) => snapshot.items[index]!.title)).toEqual(['B', 'A 零点']);
  });

  test('items that ended are not upcoming; items past the coverage are', () => {
    const snapshot = buildWidgetSnapshot(
      buildInput({
        records: [
          timedRecord(1, '过去', '2026-01-15T01:00:00Z', '2026-01-15T03:00:00Z'),
          timedRecord(2, '正在', '2026-01-15T03:00:00Z', '2026-01-15T05:00:00Z'),
          testRecord(3, { title: '秋天', schedule: { kind: 'date', date: '2026-09-01' } }),
        ],
      }),
    );
    expect(snapshot.upcoming.map((index) => snapshot.items[index]!.title)).toEqual(['正在', '秋天']);
    expect(snapshot.items.map((item) => item.title)).toEqual(['过去', '正在', '秋天']);
  });

  test('Google active without data: incomplete, and the horizon is the coverage end', () => {
    const snapshot = buildWidgetSnapshot(buildInput({ googleActive: true }));
    expect(snapshot).toMatchObject({ complete: false, upcomingComplete: false, horizonEnd: '2026-05-04' });
    const given = buildWidgetSnapshot(buildInput({ googleActive: true, google: { calendars: [] }, googleHorizon: '2026-06-01', googleComplete: true }));
    expect(given).toMatchObject({ complete: true, horizonEnd: '2026-06-01' });
    expect(buildWidgetSnapshot(buildInput({ googleActive: true, google: { calendars: [] }, googleComplete: false })).complete).toBe(false);
  });

  test('Google events past the Google horizon are not taken; record items are not cut there', () => {
    const event = (date: string) => ({ title: date, schedule: { kind: 'allDay' as const, startDate: date, endDateExclusive: '2026-12-31' } });
    const snapshot = buildWidgetSnapshot(
      buildInput({
        googleActive: true,
        googleHorizon: '2026-03-01',
        googleComplete: true,
        google: { calendars: [{ events: [event('2026-02-28'), event('2026-03-01'), event('2025-12-01')] }] },
        records: [testRecord(1, { title: '记录', schedule: { kind: 'date', date: '2026-04-01' } })],
      }),
    );
    expect(snapshot.items.map((item) => item.key).sort()).toEqual([`${recordId(1)}/2026-04-01`, 'google/0/0', 'google/0/2']);
    expect(snapshot.horizonEnd).toBe('2026-03-01');
  });

  test('signed out: no items, every day present, complete', () => {
    const snapshot = buildWidgetSnapshot(
      buildInput({ state: 'signedOut', googleActive: true, records: [testRecord(1, { schedule: { kind: 'date', date: '2026-01-16' } })] }),
    );
    expect(snapshot).toMatchObject({ items: [], upcoming: [], complete: true, upcomingComplete: true });
    expect(snapshot.days.every((day) => day.count === 0 && day.items.length === 0)).toBe(true);
  });
});
