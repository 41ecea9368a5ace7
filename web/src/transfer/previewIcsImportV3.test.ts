import { describe, expect, it } from 'vitest';
import { expandOccurrencesV3 } from '../occurrences/occurrencesV3';
import { validateRecordV3 } from '../record/recordV3';
import { refusal } from '../record/testRecords';
import { canonicalZoneName } from '../time/zoneIdentity';
import { exportIcsV3 } from './exportIcsV3';
import { previewIcsImportV3 } from './previewIcsImportV3';
import { corpusId, LOSSLESS_CORPUS } from './testLosslessRecords';

const AT = '2026-06-01T08:00:00Z';
const NOW = '2026-12-18T00:00:00.000Z';
const NEW_ID = '11111111-1111-4111-8111-111111111111';
const OPTIONS = { now: NOW, id: () => NEW_ID };
const RANGE = { startDate: '2025-01-01', endDateExclusive: '2031-01-01', limit: 2000, timeZone: 'UTC' };

const corpus = (name: string) => (LOSSLESS_CORPUS.find(([entry]) => entry.startsWith(name)) as readonly [string, object])[1];

/** A plain calendar around VEVENT (and other) lines, CR LF breaks. */
function calendar(lines: string[], head: string[] = []): string {
  return `${['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//Test//EN', ...head, ...lines, 'END:VCALENDAR'].join('\r\n')}\r\n`;
}

function event(uid: string, lines: string[]): string[] {
  return ['BEGIN:VEVENT', `UID:${uid}`, 'DTSTAMP:20260101T000000Z', ...lines, 'END:VEVENT'];
}

/** A weekly Monday series at 09:00 in Paris, one hour. */
function weekly(uid = 'w@example.com', extra: string[] = []): string[] {
  return event(uid, ['DTSTART;TZID=Europe/Paris:20260302T090000', 'DTEND;TZID=Europe/Paris:20260302T100000', 'SUMMARY:Weekly', 'RRULE:FREQ=WEEKLY;COUNT=5', ...extra]);
}

async function reasons(text: string): Promise<string[]> {
  return (await previewIcsImportV3(text, OPTIONS)).unsupported.map(({ reason }) => reason);
}

describe('previewIcsImportV3 round trip', () => {
  it.each(LOSSLESS_CORPUS)('%s comes back equal', async (_name, record) => {
    const text = await exportIcsV3([record], { exportedAt: AT });
    const preview = await previewIcsImportV3(text, OPTIONS);
    expect(preview).toEqual({ records: [validateRecordV3(record)], unsupported: [], retainedInput: text, flattened: false });
  });

  it('reads the whole corpus back from one file, in order', async () => {
    const records = LOSSLESS_CORPUS.map(([, record]) => record);
    const preview = await previewIcsImportV3(await exportIcsV3(records, { exportedAt: AT }), OPTIONS);
    expect(preview.unsupported).toEqual([]);
    expect(preview.records).toEqual(records.map((record) => validateRecordV3(record)));
  });

  it.each(LOSSLESS_CORPUS)('%s, without the embedded record, reads as a series of the same occurrences', async (_name, record) => {
    const text = (await exportIcsV3([record], { exportedAt: AT })).replace(/X-TESSAVORIN-RECORD-V3:[^\r]*\r\n(?: [^\r]*\r\n)*/, '');
    const preview = await previewIcsImportV3(text, OPTIONS);
    expect(preview.unsupported).toEqual([]);
    // The zone is read from the TZID, which names the zone by its canonical id.
    const seen = (value: unknown) => expandOccurrencesV3(value, RANGE).map(({ schedule, title, body, location }) => ({
      schedule: schedule.kind === 'timed' ? { ...schedule, timeZone: canonicalZoneName(schedule.timeZone) } : schedule, title, body, location,
    }));
    expect(seen(preview.records[0])).toEqual(seen(record));
  });

  it('reads a file without its zone blocks through the program\'s own', async () => {
    const text = (await exportIcsV3([corpus('weekly in Shanghai')], { exportedAt: AT })).replace(/BEGIN:VTIMEZONE[\s\S]*END:VTIMEZONE\r\n/, '');
    expect((await previewIcsImportV3(text, OPTIONS)).records).toEqual([validateRecordV3(corpus('weekly in Shanghai'))]);
  });
});

describe('previewIcsImportV3 proof of the embedded record', () => {
  async function edited(edit: (text: string) => string): Promise<{ ids: string[]; reasons: string[] }> {
    const text = await exportIcsV3([corpus('weekly in Shanghai'), corpus('daily in Paris')], { exportedAt: AT });
    // Unfolded, so that edits meet whole lines; the reader takes lines of any length.
    const changed = edit(text.replace(/\r\n /g, ''));
    expect(changed).not.toBe(text.replace(/\r\n /g, ''));
    const preview = await previewIcsImportV3(changed, OPTIONS);
    return { ids: preview.records.map((record) => record.id), reasons: preview.unsupported.map(({ reason }) => reason) };
  }

  it.each([
    ['a changed SUMMARY', (text: string) => text.replace('SUMMARY:周会\r\n', 'SUMMARY:周会!\r\n'), 'ics.metadataMismatch'],
    ['a removed exception', (text: string) => text.replace(/BEGIN:VEVENT\r\nUID:[^\r]*1@tessavorin\r\nDTSTAMP:[^\r]*\r\nRECURRENCE-ID:20260309[\s\S]*?END:VEVENT\r\n/, ''), 'ics.metadataMismatch'],
    ['a rule part repeated, which the parser would merge', (text: string) => text.replace('RRULE:FREQ=WEEKLY;COUNT=10', 'RRULE:FREQ=WEEKLY;COUNT=11;COUNT=10'), 'ics.metadataMismatch'],
    ['an unknown rule part, which the parser would keep quietly', (text: string) => text.replace('RRULE:FREQ=WEEKLY;COUNT=10', 'RRULE:FREQ=WEEKLY;COUNT=10;X-EXTRA=1'), 'ics.metadataMismatch'],
    ['a UID of another id', (text: string) => text.replaceAll(`${corpusId(1)}@tessavorin`, `${corpusId(11)}@tessavorin`), 'ics.uid'],
    ['an embedded record in another zone', (text: string) => text.replaceAll('Asia%2FShanghai', 'Asia%2FTokyo'), 'ics.timeZoneMetadataMismatch'],
    ['a record that is not percent-encoded JSON', (text: string) => text.replace('X-TESSAVORIN-RECORD-V3:%7B', 'X-TESSAVORIN-RECORD-V3:%7'), 'ics.metadata'],
  ])('%s leaves its group unsupported', async (_name, edit, reason) => {
    expect(await edited(edit)).toEqual({ ids: [corpusId(2)], reasons: [reason] });
  });

  it('ignores changed DTSTAMP, CREATED, LAST-MODIFIED and SEQUENCE lines', async () => {
    const result = await edited((text) => text
      .replace('DTSTAMP:20260601T080000Z', 'DTSTAMP:20300101T000000Z')
      .replace('X-TESSAVORIN-RECORD-V3:', 'CREATED:20200101T000000Z\r\nLAST-MODIFIED:20200102T000000Z\r\nSEQUENCE:4\r\nX-TESSAVORIN-RECORD-V3:'));
    expect(result).toEqual({ ids: [corpusId(1), corpusId(2)], reasons: [] });
  });

  it('refuses every group of a zone whose block differs from the program\'s, and reads the others', async () => {
    const result = await edited((text) => text.replace(/(TZID:Europe\/Paris\r\n[\s\S]*?)BEGIN:DAYLIGHT\r\n[\s\S]*?END:DAYLIGHT\r\n/, '$1'));
    expect(result).toEqual({ ids: [corpusId(1)], reasons: ['ics.timeZoneDefinition'] });
  });

  it('refuses a zone defined twice', async () => {
    const result = await edited((text) => text.replace(/BEGIN:VTIMEZONE\r\nTZID:Asia\/Shanghai[\s\S]*?END:VTIMEZONE\r\n/, (block) => block + block));
    expect(result).toEqual({ ids: [corpusId(2)], reasons: ['ics.timeZoneDefinition'] });
  });
});

describe('previewIcsImportV3 of plain series', () => {
  it('reads a weekly series with a moved and a cancelled occurrence into one record', async () => {
    const text = calendar([
      ...weekly('w@example.com', ['EXDATE;TZID=Europe/Paris:20260323T090000']),
      ...event('w@example.com', [
        'RECURRENCE-ID;TZID=Europe/Paris:20260309T090000', 'DTSTART;TZID=Europe/Paris:20260309T140000',
        'DURATION:PT30M', 'SUMMARY:Moved', 'STATUS:CONFIRMED',
      ]),
      ...event('w@example.com', ['RECURRENCE-ID:20260316T080000Z', 'STATUS:CANCELLED']),
    ]);
    const preview = await previewIcsImportV3(text, OPTIONS);
    expect(preview.unsupported).toEqual([]);
    expect(preview.records).toEqual([validateRecordV3({
      schemaVersion: 3, id: NEW_ID, kind: 'event', title: 'Weekly', body: '', status: 'active', priority: 'normal', tags: [], links: [],
      schedule: { kind: 'timed', start: '2026-03-02T08:00:00Z', end: '2026-03-02T09:00:00Z', timeZone: 'Europe/Paris' },
      recurrence: {
        kind: 'rfc5545', rules: ['RRULE:FREQ=WEEKLY;COUNT=5', 'EXDATE;TZID=Europe/Paris:20260323T090000'],
        exceptions: [
          { originalStart: { kind: 'instant', instant: '2026-03-09T08:00:00Z', timeZone: 'Europe/Paris' }, status: 'modified',
            patch: { schedule: { kind: 'timed', start: '2026-03-09T13:00:00Z', end: '2026-03-09T13:30:00Z', timeZone: 'Europe/Paris' }, title: 'Moved' } },
          { originalStart: { kind: 'instant', instant: '2026-03-16T08:00:00Z', timeZone: 'Europe/Paris' }, status: 'cancelled' },
        ],
      },
      location: '', google: { enabled: false, includeBody: false, includeLocation: false }, reminderMinutes: null, reminderChannel: 'local',
      deletedAt: null, createdAt: NOW, updatedAt: NOW,
      experience: { reminders: null, related: [], seriesId: null, planning: null, travel: null, lunar: null, attachments: [] },
    })]);
  });

  it('reads single events: dates, an all-day start alone, UTC with a kept zone, a fold\'s earlier instant', async () => {
    const text = calendar([
      ...event('a', ['DTSTART;VALUE=DATE:20260501', 'DTEND;VALUE=DATE:20260503', 'SUMMARY:Days']),
      ...event('b', ['DTSTART;VALUE=DATE:20260510']),
      ...event('c', ['DTSTART:20260601T010000Z', 'DTEND:20260601T020000Z', 'X-TESSAVORIN-TIMEZONE:Asia/Tokyo']),
      ...event('d', ['DTSTART;TZID=America/New_York:20261101T013000', 'DURATION:PT1H']),
    ]);
    let next = 0;
    const { records, unsupported } = await previewIcsImportV3(text, { now: NOW, id: () => corpusId((next += 1)) });
    expect(unsupported).toEqual([]);
    expect(records.map((record) => record.id)).toEqual([corpusId(1), corpusId(2), corpusId(3), corpusId(4)]);
    expect(records.map((record) => [record.title, record.schedule, record.recurrence])).toEqual([
      ['Days', { kind: 'allDay', startDate: '2026-05-01', endDateExclusive: '2026-05-03' }, null],
      ['', { kind: 'allDay', startDate: '2026-05-10', endDateExclusive: '2026-05-11' }, null],
      ['', { kind: 'timed', start: '2026-06-01T01:00:00Z', end: '2026-06-01T02:00:00Z', timeZone: 'Asia/Tokyo' }, null],
      ['', { kind: 'timed', start: '2026-11-01T05:30:00Z', end: '2026-11-01T06:30:00Z', timeZone: 'America/New_York' }, null],
    ]);
  });

  it.each([
    ['exceptions without any rule line', [...event('x', ['DTSTART:20260302T080000Z', 'DTEND:20260302T090000Z']),
      ...event('x', ['RECURRENCE-ID:20260302T080000Z', 'STATUS:CANCELLED'])], 'ics.exceptionsWithoutRule'],
    ['an alarm inside the event', [...weekly().slice(0, -1), 'BEGIN:VALARM', 'ACTION:DISPLAY', 'TRIGGER:-PT5M', 'END:VALARM', 'END:VEVENT'], 'ics.unsupportedProperties'],
    ['a property outside the list', weekly('w', ['ATTENDEE:mailto:a@example.com']), 'ics.unsupportedProperties'],
    ['an empty UID', event('', ['DTSTART:20260302T080000Z', 'DTEND:20260302T090000Z']), 'ics.unsupportedProperties'],
    ['DTEND with DURATION', weekly('w', ['DURATION:PT1H']), 'ics.endAndDuration'],
    ['a language parameter', weekly('w', ['LOCATION;LANGUAGE=fr:Salle']), 'ics.propertyParameters'],
    ['a TZID on a date', event('w', ['DTSTART;VALUE=DATE;TZID=Europe/Paris:20260302', 'DTEND;VALUE=DATE:20260303']), 'ics.propertyParameters'],
    ['a sequence that is no integer', weekly('w', ['SEQUENCE:one']), 'ics.propertyParameters'],
    ['a period in RDATE', weekly('w', ['RDATE;VALUE=PERIOD:20260310T080000Z/PT1H']), 'ics.propertyParameters'],
    ['two summaries', weekly('w', ['SUMMARY:Again']), 'ics.duplicateProperty'],
    ['two masters', [...weekly(), ...weekly()], 'ics.master'],
    ['a tentative master', weekly('w', ['STATUS:TENTATIVE']), 'ics.masterStatus'],
    ['a date start with a date-time end', event('w', ['DTSTART;VALUE=DATE:20260302', 'DTEND:20260303T000000Z']), 'ics.endType'],
    ['a start in the spring gap', event('w', ['DTSTART;TZID=Europe/Paris:20260329T023000', 'DURATION:PT1H']), 'ics.timeZoneMismatch'],
    ['a floating start', event('w', ['DTSTART:20260302T090000', 'DURATION:PT1H']), 'ics.timeZone'],
    ['a zone the program does not know', event('w', ['DTSTART;TZID=Mars/Olympus:20260302T090000', 'DURATION:PT1H']), 'ics.timeZone'],
    ['a series lasting a nominal day', event('w', ['DTSTART;TZID=Europe/Paris:20260302T090000', 'DURATION:P1D', 'RRULE:FREQ=WEEKLY']), 'ics.nominalDuration'],
    ['a series whose kept zone is not its start\'s', weekly('w', ['X-TESSAVORIN-TIMEZONE:Asia/Tokyo']), 'ics.recurrenceZoneAmbiguity'],
    ['an exception with a rule', [...weekly(), ...event('w@example.com', ['RECURRENCE-ID;TZID=Europe/Paris:20260309T090000', 'DTSTART;TZID=Europe/Paris:20260309T090000', 'DURATION:PT1H', 'RRULE:FREQ=DAILY'])], 'ics.exceptionRule'],
    ['an exception of another status', [...weekly(), ...event('w@example.com', ['RECURRENCE-ID;TZID=Europe/Paris:20260309T090000', 'STATUS:TENTATIVE'])], 'ics.exceptionStatus'],
    ['a rule our grammar refuses', weekly('w', ['RRULE:FREQ=WEEKLY;BYHOUR=1']).filter((line) => line !== 'RRULE:FREQ=WEEKLY;COUNT=5'), 'recurrence.rulePart'],
  ])('%s leaves the group unsupported', async (_name, lines, reason) => {
    const text = calendar([...lines, ...event('ok', ['DTSTART;VALUE=DATE:20260302', 'DTEND;VALUE=DATE:20260303', 'SUMMARY:Fine'])]);
    const preview = await previewIcsImportV3(text, OPTIONS);
    expect(preview.unsupported.map(({ reason: why }) => why)).toEqual([reason]);
    expect(preview.records.map((record) => record.title)).toEqual(['Fine']);
  });
});

describe('previewIcsImportV3 of the whole text', () => {
  it('answers no records for a method other than PUBLISH', async () => {
    const text = calendar(weekly(), ['METHOD:REQUEST']);
    expect(await previewIcsImportV3(text, OPTIONS)).toEqual({
      records: [], unsupported: [{ uid: '', reason: 'ics.calendarMethod' }], retainedInput: text, flattened: false,
    });
    expect(await reasons(calendar(weekly(), ['CALSCALE:CHINESE']))).toEqual(['ics.calendarMethod']);
    expect(await reasons(calendar(weekly(), ['METHOD:PUBLISH', 'CALSCALE:GREGORIAN']))).toEqual([]);
  });

  it('names other components once and reads on', async () => {
    const todo = ['BEGIN:VTODO', 'UID:t', 'END:VTODO'];
    const preview = await previewIcsImportV3(calendar([...todo, ...weekly(), ...todo]), OPTIONS);
    expect(preview.unsupported).toEqual([{ uid: '', reason: 'ics.otherComponent' }]);
    expect(preview.records).toHaveLength(1);
  });

  it.each([
    ['no text', () => previewIcsImportV3(7 as unknown as string), 'INVALID_INPUT', 'ics.bytes'],
    ['more than 10 MiB', () => previewIcsImportV3(calendar([`X-PAD:${'x'.repeat(10_485_760)}`])), 'INVALID_INPUT', 'ics.bytes'],
    ['a line without a colon', () => previewIcsImportV3(calendar(['NONSENSE'])), 'INVALID_RECURRENCE', 'ics.syntax'],
    ['a component left open', () => previewIcsImportV3('BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nEND:VCALENDAR\r\n'), 'INVALID_RECURRENCE', 'ics.syntax'],
    ['components nested too deep', () => previewIcsImportV3(calendar([...Array(20).fill('BEGIN:X-NEST'), ...Array(20).fill('END:X-NEST')])), 'INVALID_RECURRENCE', 'ics.syntax'],
    ['version 1.0', () => previewIcsImportV3(calendar([]).replace('VERSION:2.0', 'VERSION:1.0')), 'INVALID_RECURRENCE', 'ics.calendar'],
    ['two calendars', () => previewIcsImportV3(calendar([]) + calendar([])), 'INVALID_RECURRENCE', 'ics.calendar'],
    ['another root', () => previewIcsImportV3('BEGIN:VCARD\r\nVERSION:2.0\r\nEND:VCARD\r\n'), 'INVALID_RECURRENCE', 'ics.calendar'],
    ['two records of one id', () => previewIcsImportV3(calendar([...weekly('a'), ...weekly('b')]), OPTIONS), 'INVALID_INPUT', 'ics.duplicateRecord'],
  ])('refuses %s', async (_name, run, code, field) => {
    expect(await refusal(run)).toEqual({ code, field });
  });

  it('reads a text behind a byte-order mark', async () => {
    expect((await previewIcsImportV3(`\uFEFF${calendar(weekly())}`, OPTIONS)).records).toHaveLength(1);
  });
});
