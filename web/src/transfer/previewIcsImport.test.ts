import { describe, expect, it } from 'vitest';
import type { Record } from '../record/recordTypes';
import { eventRecord, OTHER_ID, RECORD_ID } from '../record/testRecords';
import { uniqueCalendarImports } from './calendarImportKey';
import { exportIcs } from './exportIcs';
import { calendarImportLimits, previewIcsImport } from './previewIcsImport';
import { expandOccurrences } from '../occurrences/occurrences';
import type { Schedule } from '../record/recordTypes';

const byStart = (a: Schedule, b: Schedule) => JSON.stringify(a).localeCompare(JSON.stringify(b));

const OPTIONS = { timeZone: 'Asia/Shanghai', untitled: '无标题' };

function calendar(...lines: string[]): string {
  return ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//test//EN', ...lines, 'END:VCALENDAR', ''].join('\r\n');
}

function event(uid: string, ...lines: string[]): string[] {
  return ['BEGIN:VEVENT', `UID:${uid}`, ...lines, 'END:VEVENT'];
}

function schedules(records: Record[]) {
  return records.map((record) => record.schedule);
}

const PARIS = [
  'BEGIN:VTIMEZONE', 'TZID:Paris', 'BEGIN:STANDARD', 'TZOFFSETFROM:+0200', 'TZOFFSETTO:+0100', 'DTSTART:19701025T030000',
  'RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU', 'TZNAME:CET', 'END:STANDARD', 'BEGIN:DAYLIGHT', 'TZOFFSETFROM:+0100', 'TZOFFSETTO:+0200',
  'DTSTART:19700329T020000', 'RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU', 'TZNAME:CEST', 'END:DAYLIGHT', 'END:VTIMEZONE',
];

describe('previewIcsImport', () => {
  it('reads single events in UTC, in a zone of the file, in an embedded zone, floating and all-day', async () => {
    const preview = await previewIcsImport(calendar(
      ...PARIS,
      ...event('a', 'SUMMARY:UTC', 'DTSTART:20260601T080000Z', 'DTEND:20260601T090000Z'),
      ...event('b', 'SUMMARY:file zone', 'DTSTART;TZID=Paris:20260601T100000', 'DURATION:PT30M'),
      ...event('c', 'SUMMARY:embedded', 'DTSTART;TZID=America/New_York:20260601T100000', 'DTEND;TZID=America/New_York:20260601T110000'),
      ...event('d', 'SUMMARY:floating', 'DTSTART:20260601T100000', 'DTEND:20260601T110000'),
      ...event('e', 'SUMMARY:  ', 'DTSTART;VALUE=DATE:20260601'),
      ...event('f', 'SUMMARY:gap', 'DTSTART;TZID=Europe/Paris:20260329T023000', 'DTEND;TZID=Europe/Paris:20260329T043000'),
    ), OPTIONS);
    expect(preview.records.map((record) => record.title)).toEqual(['UTC', 'file zone', 'embedded', 'floating', '无标题', 'gap']);
    expect(schedules(preview.records)).toEqual([
      { kind: 'timed', start: '2026-06-01T08:00:00Z', end: '2026-06-01T09:00:00Z', timeZone: 'UTC' },
      { kind: 'timed', start: '2026-06-01T08:00:00Z', end: '2026-06-01T08:30:00Z', timeZone: 'Asia/Shanghai' },
      { kind: 'timed', start: '2026-06-01T14:00:00Z', end: '2026-06-01T15:00:00Z', timeZone: 'America/New_York' },
      { kind: 'timed', start: '2026-06-01T02:00:00Z', end: '2026-06-01T03:00:00Z', timeZone: 'Asia/Shanghai' },
      { kind: 'allDay', startDate: '2026-06-01', endDateExclusive: '2026-06-02' },
      // 02:30 does not exist that night: moved forward by the gap to 03:30 (01:30Z).
      { kind: 'timed', start: '2026-03-29T01:30:00Z', end: '2026-03-29T02:30:00Z', timeZone: 'Europe/Paris' },
    ]);
    expect(preview.records.every((record) => record.schemaVersion === 1 && record.google.enabled === false)).toBe(true);
  });

  it('matches exceptions by instant whatever their zone, and drops gap occurrences without counting them', async () => {
    const preview = await previewIcsImport(calendar(
      ...event('s', 'SUMMARY:daily', 'DTSTART;TZID=Europe/Paris:20260327T023000', 'DURATION:PT1H', 'RRULE:FREQ=DAILY;COUNT=4'),
      ...event('s', 'SUMMARY:moved', 'RECURRENCE-ID:20260328T013000Z', 'DTSTART:20260328T050000Z', 'DTEND:20260328T060000Z'),
      ...event('s', 'RECURRENCE-ID;TZID=Europe/Paris:20260331T023000', 'DTSTART;TZID=Europe/Paris:20260331T023000', 'STATUS:CANCELLED'),
      ...event('lonely', 'RECURRENCE-ID:20260328T013000Z', 'DTSTART:20260328T050000Z'),
    ), OPTIONS);
    expect(preview.records.map((record) => [record.title, record.schedule.kind === 'timed' && record.schedule.start])).toEqual([
      ['daily', '2026-03-27T01:30:00Z'],
      ['daily', '2026-03-30T00:30:00Z'],
      ['moved', '2026-03-28T05:00:00Z'],
    ]);
    expect(preview).toMatchObject({ recurringSeries: 1, excluded: 1, unsupported: 1, gapOccurrencesDropped: 1 });
  });

  it('asks for a range for an open series, and expands it within one', async () => {
    const text = calendar(...event('w', 'SUMMARY:weekly', 'DTSTART;VALUE=DATE:20260105', 'RRULE:FREQ=WEEKLY'));
    expect(await previewIcsImport(text, OPTIONS)).toMatchObject({ records: [], needsRecurrenceRange: true, recurringSeries: 1 });
    const ranged = await previewIcsImport(text, { ...OPTIONS, recurrenceRange: { startDate: '2026-01-01', endDateExclusive: '2026-02-01' } });
    expect(ranged.records.map((record) => record.schedule.kind === 'allDay' && record.schedule.startDate)).toEqual([
      '2026-01-05', '2026-01-12', '2026-01-19', '2026-01-26',
    ]);
  });

  it('counts a master it cannot read as unsupported, with its issue', async () => {
    const preview = await previewIcsImport(calendar(
      ...event('x', 'SUMMARY:bad zone', 'DTSTART;TZID=Mars/Base:20260601T100000'),
      ...event('y', 'SUMMARY:hourly', 'DTSTART:20260601T100000Z', 'RRULE:FREQ=HOURLY;COUNT=2'),
      ...event('z', 'SUMMARY:ok', 'DTSTART:20260601T100000Z', 'DTEND:20260601T110000Z', 'BEGIN:VALARM', 'ACTION:DISPLAY', 'TRIGGER:-PT5M', 'END:VALARM'),
      'BEGIN:VTODO', 'UID:t', 'END:VTODO',
    ), OPTIONS);
    expect(preview.records.map((record) => record.title)).toEqual(['ok']);
    expect(preview.unsupported).toBe(2);
    expect(preview.issues).toEqual([{ title: 'bad zone', reason: 'unsupported' }, { title: 'hourly', reason: 'unsupported' }]);
    expect(preview.warnings.sort()).toEqual(['metadata', 'otherComponents']);
  });

  it('filters by range', async () => {
    const preview = await previewIcsImport(calendar(
      ...event('a', 'SUMMARY:in', 'DTSTART;VALUE=DATE:20260601'),
      ...event('b', 'SUMMARY:out', 'DTSTART;VALUE=DATE:20260701'),
    ), { ...OPTIONS, startDate: '2026-06-01', endDateExclusive: '2026-07-01' });
    expect(preview.records.map((record) => record.title)).toEqual(['in']);
    expect(preview.issues).toEqual([{ title: 'out', reason: 'outsideRange' }]);
  });

  it('refuses texts and options past their limits', async () => {
    const cases: ReadonlyArray<readonly [string, object, string]> = [
      ['x'.repeat(10_485_761), OPTIONS, 'IMPORT_TOO_LARGE'],
      ['not a calendar', OPTIONS, 'ICS_INVALID'],
      [calendar().replace('VERSION:2.0', 'VERSION:1.0'), OPTIONS, 'ICS_INVALID'],
      [calendar(), { ...OPTIONS, startDate: '2026-01-01', endDateExclusive: '2046-01-17' }, 'ICS_RANGE'],
      [calendar(), { ...OPTIONS, startDate: '2026-01-01' }, 'INVALID_DATE'],
      [calendar(), { ...OPTIONS, timeZone: 'Mars/Base' }, 'INVALID_TIME_ZONE'],
    ];
    for (const [text, options, code] of cases) {
      await expect(previewIcsImport(text, options as never)).rejects.toMatchObject({ code });
    }
    await expect(previewIcsImport(calendar(), { ...OPTIONS, startDate: '2026-01-01', endDateExclusive: '2046-01-16' })).resolves.toMatchObject({ records: [] });
  });

  it('takes the earlier instant of a repeated local time, and moves a single event\'s skipped time forward by the gap', async () => {
    // New York: 2026-11-01 01:30 happens twice (05:30Z, then 06:30Z); 2026-03-08 02:30 never happens.
    const cases: ReadonlyArray<readonly [string, string, string]> = [
      ['DTSTART;TZID=America/New_York:20261101T013000', 'America/New_York', '2026-11-01T05:30:00Z'],
      ['DTSTART:20261101T013000', 'America/New_York', '2026-11-01T05:30:00Z'],
      ['DTSTART;TZID=America/New_York:20260308T023000', 'America/New_York', '2026-03-08T07:30:00Z'],
      ['DTSTART:20260308T023000', 'America/New_York', '2026-03-08T07:30:00Z'],
      ['DTSTART;TZID=America/New_York:20260308T013000', 'Asia/Shanghai', '2026-03-08T06:30:00Z'],
    ];
    for (const [start, timeZone, instant] of cases) {
      const preview = await previewIcsImport(calendar(...event('f', 'SUMMARY:x', start, 'DURATION:PT1H')), { ...OPTIONS, timeZone });
      expect(schedules(preview.records), start).toEqual([
        { kind: 'timed', start: instant, end: new Date(Date.parse(instant) + 3_600_000).toISOString().replace('.000Z', 'Z'), timeZone: 'America/New_York' },
      ]);
    }
  });

  it('reads a zone the file defines by its changes, also in the hours after each', async () => {
    const cases: ReadonlyArray<readonly [string, string]> = [
      ['20260329T013000', '2026-03-29T00:30:00Z'],
      ['20260329T033000', '2026-03-29T01:30:00Z'],
      ['20261025T013000', '2026-10-24T23:30:00Z'],
      ['20261025T023000', '2026-10-25T00:30:00Z'],
      ['20261025T033000', '2026-10-25T02:30:00Z'],
      ['19690601T120000', '1969-06-01T11:00:00Z'],
      ['21500601T120000', '2150-06-01T10:00:00Z'],
    ];
    const preview = await previewIcsImport(calendar(
      ...PARIS, ...cases.flatMap(([local]) => event(local, `SUMMARY:${local}`, `DTSTART;TZID=Paris:${local}`, 'DURATION:PT1H')),
    ), OPTIONS);
    expect(preview.records.map((record) => [record.title, record.schedule.kind === 'timed' && record.schedule.start])).toEqual(cases);
  });

  it('reads control characters of a title as spaces, and refuses a date that does not exist', async () => {
    const preview = await previewIcsImport(calendar(
      ...event('a', 'SUMMARY:one\u0001two\u007f', 'DTSTART;VALUE=DATE:20260601'),
      ...event('b', 'SUMMARY:no such day', 'DTSTART;VALUE=DATE:20260230'),
      ...event('c', 'SUMMARY:no such hour', 'DTSTART:20260601T250000Z'),
    ), OPTIONS);
    expect(preview.records.map((record) => record.title)).toEqual(['one two']);
    expect(preview.issues).toEqual([{ title: 'no such day', reason: 'unsupported' }, { title: 'no such hour', reason: 'unsupported' }]);
  });

  it('takes a file of 10,485,760 UTF-8 bytes, 10,000 events, 5000 records and 100,000 expansion steps, and refuses one more', async () => {
    const frame = calendar('X-PAD:').length;
    const padded = (bytes: number) => calendar(`X-PAD:${'会'.repeat(Math.floor((bytes - frame) / 3))}${'a'.repeat((bytes - frame) % 3)}`);
    expect(new TextEncoder().encode(padded(calendarImportLimits.bytes)).length).toBe(calendarImportLimits.bytes);
    await expect(previewIcsImport(padded(calendarImportLimits.bytes), OPTIONS)).resolves.toMatchObject({ records: [] });
    await expect(previewIcsImport(padded(calendarImportLimits.bytes + 1), OPTIONS)).rejects.toMatchObject({ code: 'IMPORT_TOO_LARGE' });

    const events = (count: number, ...lines: string[]) => Array.from({ length: count }, (_, index) => event(`e${index}`, ...lines)).flat();
    const cancelled = (count: number) => calendar(...events(count, 'DTSTART;VALUE=DATE:20260601', 'STATUS:CANCELLED'));
    await expect(previewIcsImport(cancelled(10_000), OPTIONS)).resolves.toMatchObject({ records: [], excluded: 10_000 });
    await expect(previewIcsImport(cancelled(10_001), OPTIONS)).rejects.toMatchObject({ code: 'IMPORT_TOO_LARGE' });

    const dated = (count: number) => calendar(...events(count, 'DTSTART;VALUE=DATE:20260601'));
    expect((await previewIcsImport(dated(5000), OPTIONS)).records).toHaveLength(5000);
    await expect(previewIcsImport(dated(5001), OPTIONS)).rejects.toMatchObject({ code: 'ICS_TOO_MANY' });

    // Every occurrence before the range is a step.
    const daily = (count: number) => calendar(...event('d', 'DTSTART;VALUE=DATE:20000101', `RRULE:FREQ=DAILY;COUNT=${count}`));
    const later = { ...OPTIONS, startDate: '2300-01-01', endDateExclusive: '2300-01-02' };
    await expect(previewIcsImport(daily(100_000), later)).resolves.toMatchObject({ records: [], excluded: 100_000 });
    await expect(previewIcsImport(daily(100_001), later)).rejects.toMatchObject({ code: 'ICS_TOO_MANY' });
  });

  it('reads the zone definitions of its own export, whose observances list several dates on one line', async () => {
    const series = (id: string, timeZone: string, start: string) => eventRecord({
      id, schedule: { kind: 'timed', start, end: new Date(Date.parse(start) + 3_600_000).toISOString().replace('.000Z', 'Z'), timeZone },
      recurrence: { frequency: 'weekly', interval: 1, count: 10, until: null },
    });
    const records = [series(RECORD_ID, 'America/New_York', '2026-01-13T15:00:00Z'), series(OTHER_ID, 'Pacific/Chatham', '2026-03-10T20:00:00Z')];
    const { text } = await exportIcs(records);
    const preview = await previewIcsImport(text, { ...OPTIONS, startDate: '2026-01-01', endDateExclusive: '2027-01-01' });
    const expected = records.flatMap((record) => expandOccurrences(record, { startDate: '2026-01-01', endDateExclusive: '2027-01-01' }))
      .map((occurrence) => occurrence.schedule);
    expect(schedules(preview.records).sort(byStart)).toEqual(expected.sort(byStart));
  });

  it('reads its own export back with the same instants and zone, and adds nothing the second time', async () => {
    const record = eventRecord({ id: OTHER_ID, schedule: { kind: 'timed', start: '2026-03-02T01:00:00Z', end: '2026-03-02T02:00:00Z', timeZone: 'Europe/Paris' } });
    const { text } = await exportIcs([record]);
    const first = await previewIcsImport(text, OPTIONS);
    expect(schedules(first.records)).toEqual([record.schedule]);
    const second = await previewIcsImport(text, OPTIONS);
    expect(uniqueCalendarImports(second.records, first.records)).toEqual([]);
  });
});
