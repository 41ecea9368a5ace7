import { describe, expect, it } from 'vitest';
import { eventRecord, OTHER_ID, RECORD_ID } from '../record/testRecords';
import { exportIcs } from './exportIcs';

const AT = '2026-06-01T08:00:00.123Z';
const HEADER = ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//Tessavorin//Calendar Export 1//EN', 'CALSCALE:GREGORIAN'];

async function lines(records: unknown[]): Promise<string[]> {
  const { text, skipped } = await exportIcs(records, { exportedAt: AT });
  expect(skipped).toEqual([]);
  expect(text.endsWith('\r\n')).toBe(true);
  return text.slice(0, -2).replace(/\r\n /g, '').split('\r\n');
}

function event(text: string[], uid = RECORD_ID): string[] {
  const start = text.indexOf(`UID:${uid}@tessavorin`) - 1;
  return text.slice(start, text.indexOf('END:VEVENT', start) + 1);
}

function weeklyTimed(id: string, timeZone: string, start: string) {
  const end = new Date(Date.parse(start) + 3_600_000).toISOString().replace('.000Z', 'Z');
  return eventRecord({ id, schedule: { kind: 'timed', start, end, timeZone }, recurrence: { frequency: 'weekly', interval: 1, count: 3, until: null } });
}

describe('exportIcs', () => {
  it('writes only the calendar lines for no dated record', async () => {
    const note = eventRecord({ kind: 'note', schedule: { kind: 'none' }, google: { enabled: false, includeBody: false, includeLocation: false } });
    const deleted = eventRecord({ id: OTHER_ID, deletedAt: '2026-01-02T00:00:00Z' });
    expect(await lines([])).toEqual([...HEADER, 'END:VCALENDAR']);
    expect(await lines([note, deleted])).toEqual([...HEADER, 'END:VCALENDAR']);
  });

  it('writes a timed record in UTC with its zone, texts escaped, stamp in whole seconds', async () => {
    const record = eventRecord({ title: 'a;b,c\\d\ne', body: '正文', location: '二楼', tags: ['工作', 'x,y'] });
    expect(event(await lines([record]))).toEqual([
      'BEGIN:VEVENT', `UID:${RECORD_ID}@tessavorin`, 'DTSTAMP:20260601T080000Z', 'SUMMARY:a\\;b\\,c\\\\d\\ne', 'DESCRIPTION:正文',
      'LOCATION:二楼', 'CATEGORIES:工作,x\\,y', 'CREATED:20260101T000000Z', 'LAST-MODIFIED:20260101T000000Z',
      'DTSTART:20260302T010000Z', 'DTEND:20260302T020000Z', 'X-TESSAVORIN-TIMEZONE:Asia/Shanghai', 'END:VEVENT',
    ]);
  });

  it('writes a dated note as a one-day all-day event', async () => {
    const note = eventRecord({ kind: 'note', title: '笔记', schedule: { kind: 'date', date: '2026-02-28' }, google: { enabled: false, includeBody: false, includeLocation: false } });
    expect(event(await lines([note])).slice(-3)).toEqual(['DTSTART;VALUE=DATE:20260228', 'DTEND;VALUE=DATE:20260301', 'END:VEVENT']);
  });

  it('folds a long summary at 75 octets', async () => {
    const { text } = await exportIcs([eventRecord({ title: 'x'.repeat(72) })], { exportedAt: AT });
    expect(text).toContain(`\r\nSUMMARY:${'x'.repeat(67)}\r\n ${'x'.repeat(5)}\r\n`);
  });

  it('writes one block for two names of one zone, and both series name its id', async () => {
    const text = await lines([
      weeklyTimed(RECORD_ID, 'Asia/Chongqing', '2026-03-02T01:00:00Z'),
      weeklyTimed(OTHER_ID, 'Asia/Shanghai', '2026-03-03T01:00:00Z'),
    ]);
    expect(text.filter((line) => line === 'BEGIN:VTIMEZONE')).toHaveLength(1);
    expect(text).toContain('TZID:Asia/Shanghai');
    expect(text.some((line) => line.startsWith('TZURL'))).toBe(false);
    expect(event(text).slice(6)).toEqual([
      'DTSTART;TZID=Asia/Shanghai:20260302T090000', 'DURATION:PT3600S', 'RRULE:FREQ=WEEKLY;INTERVAL=1;COUNT=3', 'END:VEVENT',
    ]);
    expect(event(text, OTHER_ID)[6]).toBe('DTSTART;TZID=Asia/Shanghai:20260303T090000');
    expect(text.indexOf('END:VTIMEZONE')).toBeLessThan(text.indexOf('BEGIN:VEVENT'));
  });

  it('writes a series that starts on the second 01:30 of the night clocks go back from the first', async () => {
    const text = await lines([weeklyTimed(RECORD_ID, 'America/New_York', '2026-11-01T06:30:00Z')]);
    expect(event(text).slice(6)).toEqual([
      'DTSTART;TZID=America/New_York:20261101T013000', 'DURATION:PT3600S', 'RRULE:FREQ=WEEKLY;INTERVAL=1;COUNT=3',
      'EXDATE:20261101T053000Z', 'RDATE:20261101T063000Z', 'END:VEVENT',
    ]);
  });

  it('ends a timed rule at the last second of its until day in the zone', async () => {
    const record = eventRecord({ recurrence: { frequency: 'daily', interval: 1, count: null, until: '2026-05-31' } });
    expect(await lines([record])).toContain('RRULE:FREQ=DAILY;INTERVAL=1;UNTIL=20260531T155959Z');
    const allDay = eventRecord({ schedule: { kind: 'allDay', startDate: '2026-03-02', endDateExclusive: '2026-03-03' }, recurrence: { frequency: 'monthly', interval: 1, count: null, until: '2026-05-31' } });
    expect(event(await lines([allDay])).slice(-4)).toEqual([
      'DTSTART;VALUE=DATE:20260302', 'DTEND;VALUE=DATE:20260303', 'RRULE:FREQ=MONTHLY;INTERVAL=1;UNTIL=20260531', 'END:VEVENT',
    ]);
  });

  it('skips a record whose dates run past the calendar, and refuses twice the same id', async () => {
    const last = eventRecord({ kind: 'note', schedule: { kind: 'date', date: '9999-12-31' }, google: { enabled: false, includeBody: false, includeLocation: false } });
    const result = await exportIcs([last, eventRecord({ id: OTHER_ID })], { exportedAt: AT });
    expect(result.skipped).toEqual([{ recordId: RECORD_ID, reason: 'calendarEnd' }]);
    expect(result.text).toContain(`UID:${OTHER_ID}@tessavorin`);
    await expect(exportIcs([eventRecord(), eventRecord()])).rejects.toMatchObject({ code: 'INVALID_INPUT', field: 'records.duplicateId' });
    await expect(exportIcs([eventRecord({ title: '' })])).rejects.toMatchObject({ code: 'INVALID_INPUT', field: 'title' });
    await expect(exportIcs([], { exportedAt: 'yesterday' })).rejects.toMatchObject({ code: 'INVALID_INSTANT' });
  });
});
