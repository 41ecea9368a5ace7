import { describe, expect, it } from 'vitest';
import { validateRecordV3 } from '../record/recordV3';
import { eventRecordV3, RECORD_ID, refusal } from '../record/testRecords';
import { exportIcsV3, losslessIcsLimits } from './exportIcsV3';
import { previewIcsImportV3 } from './previewIcsImportV3';
import { corpusId } from './testLosslessRecords';

const AT = '2026-06-01T08:00:00.123Z';
const SHANGHAI = { kind: 'timed', start: '2026-03-02T01:00:00Z', end: '2026-03-02T02:00:00Z', timeZone: 'Asia/Shanghai' };

function at(instant: string) {
  return { kind: 'instant', instant, timeZone: 'Asia/Shanghai' };
}

function unfolded(text: string): string[] {
  return text.slice(0, -2).replace(/\r\n /g, '').split('\r\n');
}

function events(text: string): string[][] {
  const lines = unfolded(text);
  const found: string[][] = [];
  for (let index = lines.indexOf('BEGIN:VEVENT'); index !== -1; index = lines.indexOf('BEGIN:VEVENT', index + 1)) {
    found.push(lines.slice(index, lines.indexOf('END:VEVENT', index) + 1));
  }
  return found;
}

/** A daily series at 09:00 in Shanghai from 2026-01-01 with its first `cancelled` occurrences cancelled. */
function dailyWithCancellations(id: string, cancelled: number) {
  const exceptions = Array.from({ length: cancelled }, (_, day) => ({
    originalStart: at(new Date(Date.UTC(2026, 0, 1 + day, 1)).toISOString().replace('.000Z', 'Z')), status: 'cancelled',
  }));
  return eventRecordV3({
    id, schedule: { ...SHANGHAI, start: '2026-01-01T01:00:00Z', end: '2026-01-01T02:00:00Z' },
    recurrence: { kind: 'rfc5545', rules: ['RRULE:FREQ=DAILY;COUNT=1000'], exceptions },
  });
}

describe('exportIcsV3', () => {
  it('writes the master, its rule lines, the record and one event per exception', async () => {
    const record = eventRecordV3({
      title: '周会', body: 'a;b', location: '',
      recurrence: {
        kind: 'rfc5545', rules: ['RRULE:FREQ=WEEKLY;COUNT=10', 'EXDATE:20260309T010000Z'],
        exceptions: [
          { originalStart: at('2026-03-09T01:00:00Z'), status: 'cancelled' },
          { originalStart: at('2026-03-16T01:00:00Z'), status: 'cancelled' },
          { originalStart: at('2026-03-23T01:00:00Z'), status: 'modified', patch: { title: '改', schedule: { ...SHANGHAI, start: '2026-03-24T01:00:00Z', end: '2026-03-24T03:00:00Z' } } },
        ],
      },
    });
    const text = await exportIcsV3([record], { exportedAt: AT });
    expect(unfolded(text).slice(0, 5)).toEqual(['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//Tessavorin//Lossless Recurrence 3//EN', 'CALSCALE:GREGORIAN', 'BEGIN:VTIMEZONE']);
    const [master, ...exceptions] = events(text);
    const uid = `UID:${RECORD_ID}@tessavorin`;
    expect(master).toEqual([
      'BEGIN:VEVENT', uid, 'DTSTAMP:20260601T080000Z', 'DTSTART;TZID=Asia/Shanghai:20260302T090000', 'DURATION:PT3600S',
      'SUMMARY:周会', 'DESCRIPTION:a\\;b', 'LOCATION:', 'RRULE:FREQ=WEEKLY;COUNT=10', 'EXDATE:20260309T010000Z', 'EXDATE:20260316T010000Z',
      `X-TESSAVORIN-RECORD-V3:${encodeURIComponent(JSON.stringify(validateRecordV3(record)))}`, 'END:VEVENT',
    ]);
    expect(master[11]).toMatch(/^X-TESSAVORIN-RECORD-V3:%7B%22schemaVersion%22%3A3%2C[A-Za-z0-9%\-_.!~*'()]*%7D$/);
    expect(exceptions).toEqual([
      ['BEGIN:VEVENT', uid, 'DTSTAMP:20260601T080000Z', 'RECURRENCE-ID:20260309T010000Z', 'DTSTART:20260309T010000Z', 'DTEND:20260309T020000Z',
        'X-TESSAVORIN-TIMEZONE:Asia/Shanghai', 'SUMMARY:周会', 'DESCRIPTION:a\\;b', 'LOCATION:', 'STATUS:CANCELLED', 'END:VEVENT'],
      ['BEGIN:VEVENT', uid, 'DTSTAMP:20260601T080000Z', 'RECURRENCE-ID:20260316T010000Z', 'DTSTART:20260316T010000Z', 'DTEND:20260316T020000Z',
        'X-TESSAVORIN-TIMEZONE:Asia/Shanghai', 'SUMMARY:周会', 'DESCRIPTION:a\\;b', 'LOCATION:', 'STATUS:CANCELLED', 'END:VEVENT'],
      ['BEGIN:VEVENT', uid, 'DTSTAMP:20260601T080000Z', 'RECURRENCE-ID:20260323T010000Z', 'DTSTART:20260324T010000Z', 'DTEND:20260324T030000Z',
        'X-TESSAVORIN-TIMEZONE:Asia/Shanghai', 'SUMMARY:改', 'DESCRIPTION:a\\;b', 'LOCATION:', 'END:VEVENT'],
    ]);
  });

  it('writes single events and all-day series with dates and UTC times, without zone blocks', async () => {
    const single = eventRecordV3();
    const yearly = eventRecordV3({
      id: corpusId(1), schedule: { kind: 'allDay', startDate: '2026-02-17', endDateExclusive: '2026-02-18' },
      recurrence: { kind: 'rfc5545', rules: ['RRULE:FREQ=YEARLY'], exceptions: [{ originalStart: { kind: 'date', date: '2027-02-17' }, status: 'cancelled' }] },
    });
    const text = await exportIcsV3([single, yearly], { exportedAt: AT });
    expect(text).not.toContain('VTIMEZONE');
    const [first, second, third] = events(text);
    expect(first.slice(3, 6)).toEqual(['DTSTART:20260302T010000Z', 'DTEND:20260302T020000Z', 'X-TESSAVORIN-TIMEZONE:Asia/Shanghai']);
    expect(second.slice(3, 10)).toEqual([
      'DTSTART;VALUE=DATE:20260217', 'DTEND;VALUE=DATE:20260218', 'SUMMARY:会议', 'DESCRIPTION:', 'LOCATION:', 'RRULE:FREQ=YEARLY', 'EXDATE;VALUE=DATE:20270217',
    ]);
    expect(third.slice(3, 6)).toEqual(['RECURRENCE-ID;VALUE=DATE:20270217', 'DTSTART;VALUE=DATE:20270217', 'DTEND;VALUE=DATE:20270218']);
  });

  it.each([
    ['201 records', () => Array.from({ length: 201 }, (_, index) => eventRecordV3({ id: corpusId(index) })), 'INVALID_INPUT', 'ics.records'],
    ['two records of one id', () => [eventRecordV3(), eventRecordV3({ title: 'b' })], 'INVALID_INPUT', 'ics.records'],
    ['a deleted record', () => [eventRecordV3({ deletedAt: '2026-02-01T00:00:00Z' })], 'INVALID_INPUT', 'ics.calendarRecords'],
    ['a dated task', () => [eventRecordV3({ kind: 'task', schedule: { kind: 'date', date: '2026-03-02' }, google: { enabled: false, includeBody: false, includeLocation: false } })], 'INVALID_INPUT', 'ics.calendarRecords'],
    ['a record that fails its checks', () => [eventRecordV3({ title: 'a\u0000' })], 'INVALID_INPUT', 'record.text'],
    ['1,201 events', () => [dailyWithCancellations(corpusId(1), 599), dailyWithCancellations(corpusId(2), 600)], 'EXPANSION_LIMIT', 'ics.components'],
  ])('refuses %s', async (_name, records, code, field) => {
    expect(await refusal(() => exportIcsV3(records(), { exportedAt: AT }))).toEqual({ code, field });
  });

  it('writes 1,200 events, which the reader takes back, and the reader refuses one more', async () => {
    const records = [dailyWithCancellations(corpusId(1), 599), dailyWithCancellations(corpusId(2), 599)];
    const text = await exportIcsV3(records, { exportedAt: AT });
    expect(events(text)).toHaveLength(losslessIcsLimits.events);
    expect((await previewIcsImportV3(text)).records.map((record) => record.id)).toEqual([corpusId(1), corpusId(2)]);
    const extra = 'BEGIN:VEVENT\r\nUID:x\r\nDTSTART;VALUE=DATE:20260101\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n';
    expect(await refusal(() => previewIcsImportV3(text.replace(/END:VCALENDAR\r\n$/, extra)))).toEqual({ code: 'EXPANSION_LIMIT', field: 'ics.components' });
  });

  it('refuses a text above 10 MiB and writes one below', async () => {
    const big = (index: number) => eventRecordV3({ id: corpusId(index), body: '长'.repeat(100_000) });
    expect(await refusal(() => exportIcsV3(Array.from({ length: 9 }, (_, index) => big(index)), { exportedAt: AT }))).toEqual({ code: 'INVALID_INPUT', field: 'ics.bytes' });
    const text = await exportIcsV3(Array.from({ length: 8 }, (_, index) => big(index)), { exportedAt: AT });
    expect(new TextEncoder().encode(text).length).toBeGreaterThan(9_000_000);
  });

  it('writes the stamp of an export instant with milliseconds in whole seconds', async () => {
    expect(events(await exportIcsV3([eventRecordV3()], { exportedAt: '2026-06-01T08:00:59.999Z' }))[0][2]).toBe('DTSTAMP:20260601T080059Z');
  });
});
