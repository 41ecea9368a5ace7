// Version 3 records with exceptions in several zones, shared by the lossless calendar tests.
import { eventRecordV3, OTHER_ID } from '../record/testRecords';

type Json = { [member: string]: unknown };

const RULE_ID = 'a8098c1a-f86e-11da-bd1a-00112444be1e';
const NO_GOOGLE = { enabled: false, includeBody: false, includeLocation: false };

/** A record id of the corpus: a version 4 UUID ending in the given number. */
export function corpusId(number: number): string {
  return `00000000-0000-4000-8000-${String(number).padStart(12, '0')}`;
}

function timed(start: string, end: string, timeZone: string): Json {
  return { kind: 'timed', start, end, timeZone };
}

function allDay(startDate: string, endDateExclusive: string): Json {
  return { kind: 'allDay', startDate, endDateExclusive };
}

function at(instant: string, timeZone: string): Json {
  return { kind: 'instant', instant, timeZone };
}

function on(date: string): Json {
  return { kind: 'date', date };
}

function series(rules: string[], exceptions: Json[] = []): Json {
  return { kind: 'rfc5545', rules, exceptions };
}

function cancelled(originalStart: Json): Json {
  return { originalStart, status: 'cancelled' };
}

function modified(originalStart: Json, patch: Json): Json {
  return { originalStart, status: 'modified', patch };
}

const EXPERIENCE = {
  reminders: {
    channel: 'local',
    rules: [{
      id: RULE_ID, generation: 1, kind: 'relative', offsetMinutes: -15, dateTime: '09:00', timeZone: 'Asia/Shanghai',
      ambiguousTime: 'earlier', nonexistentTime: 'skip', repeat: null,
    }],
  },
  related: [{ recordId: OTHER_ID, role: 'related', sourceKey: null, occurrenceKey: null, seriesId: null }],
  seriesId: null,
  planning: { estimatedMinutes: 90, energy: 'high', bufferBeforeMinutes: 10, bufferAfterMinutes: 5, actual: [] },
  travel: null,
  lunar: null,
  attachments: [],
};

/** Named version 3 records, each a case of the lossless round trip. */
export const LOSSLESS_CORPUS: ReadonlyArray<readonly [string, Json]> = [
  ['weekly in Shanghai with a cancelled and a retitled occurrence, experience data, tags and links', eventRecordV3({
    id: corpusId(1), title: '周会', body: '议程：\n1. 进度\n2. 风险', location: '三楼, 会议室;A', tags: ['工作', '例会'],
    links: ['https://example.com/a?b=1,2'], priority: 'high', updatedAt: '2026-05-01T10:20:30.456Z',
    schedule: timed('2026-03-02T01:00:00Z', '2026-03-02T02:00:00Z', 'Asia/Shanghai'),
    recurrence: series(['RRULE:FREQ=WEEKLY;COUNT=10'], [
      cancelled(at('2026-03-09T01:00:00Z', 'Asia/Shanghai')),
      modified(at('2026-03-16T01:00:00Z', 'Asia/Shanghai'), { title: '周会（改期）', location: '线上' }),
    ]),
    experience: EXPERIENCE,
  })],
  // UNTIL falls between two starts: the independent reader (pytz) drops a start equal to UNTIL after a clock change.
  ['daily in Paris across the spring change, one occurrence moved to London time and one cancelled', eventRecordV3({
    id: corpusId(2), title: 'Standup', schedule: timed('2026-03-26T08:30:00Z', '2026-03-26T08:45:00Z', 'Europe/Paris'),
    recurrence: series(['RRULE:FREQ=DAILY;UNTIL=20260405T220000Z'], [
      cancelled(at('2026-03-29T07:30:00Z', 'Europe/Paris')),
      modified(at('2026-03-30T07:30:00Z', 'Europe/Paris'), { schedule: timed('2026-03-30T13:00:00Z', '2026-03-30T13:20:00Z', 'Europe/London') }),
    ]),
  })],
  ['monthly second Tuesday in New York with RDATE and EXDATE lines in the zone', eventRecordV3({
    id: corpusId(3), title: 'Board', body: 'a\\b', schedule: timed('2026-01-13T15:00:00Z', '2026-01-13T16:30:00Z', 'America/New_York'),
    recurrence: series([
      'RRULE:FREQ=MONTHLY;BYDAY=2TU;COUNT=12', 'RDATE;TZID=America/New_York:20260320T100000', 'EXDATE;TZID=America/New_York:20260414T100000',
    ], [
      modified(at('2026-03-10T14:00:00Z', 'America/New_York'), { body: '预算' }),
      modified(at('2026-03-20T14:00:00Z', 'America/New_York'), { title: 'Extra board' }),
    ]),
  })],
  ['yearly all-day with date exceptions', eventRecordV3({
    id: corpusId(4), kind: 'milestone', title: '春节', google: NO_GOOGLE, schedule: allDay('2026-02-17', '2026-02-18'),
    recurrence: series(['RRULE:FREQ=YEARLY;COUNT=5'], [
      cancelled(on('2027-02-17')),
      modified(on('2028-02-17'), { title: '春节（休）', schedule: allDay('2028-02-16', '2028-02-19') }),
    ]),
  })],
  ['a single timed event in Lord Howe time', eventRecordV3({
    id: corpusId(5), title: 'Half-hour zone', schedule: timed('2026-10-03T14:00:00Z', '2026-10-03T16:00:00Z', 'Australia/Lord_Howe'),
  })],
  ['a single all-day event of three days', eventRecordV3({
    id: corpusId(6), title: '出差', schedule: allDay('2026-07-01', '2026-07-04'), location: 'Lyon',
  })],
  ['weekly from the later reading of the New York autumn fold', eventRecordV3({
    id: corpusId(7), title: 'Fold', schedule: timed('2026-11-01T06:30:00Z', '2026-11-01T07:30:00Z', 'America/New_York'),
    recurrence: series(['RRULE:FREQ=WEEKLY;COUNT=4'], [cancelled(at('2026-11-15T06:30:00Z', 'America/New_York'))]),
  })],
  ['weekly in a zone named by an alias', eventRecordV3({
    id: corpusId(8), title: 'Alias', schedule: timed('2026-04-06T02:00:00Z', '2026-04-06T03:00:00Z', 'PRC'),
    recurrence: series(['RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=6'], [modified(at('2026-04-08T02:00:00Z', 'PRC'), { title: '周三' })]),
  })],
  ['daily in Kolkata with an occurrence turned all-day and a long title outside the basic plane', eventRecordV3({
    id: corpusId(9), title: `${'长标题😀'.repeat(20)}end`, schedule: timed('2026-08-10T04:30:00Z', '2026-08-10T05:00:00Z', 'Asia/Kolkata'),
    recurrence: series(['RRULE:FREQ=DAILY;INTERVAL=2;COUNT=5'], [modified(at('2026-08-12T04:30:00Z', 'Asia/Kolkata'), { schedule: allDay('2026-08-12', '2026-08-13') })]),
  })],
  ['biweekly in Chatham time with a cancelled occurrence the rules already exclude', eventRecordV3({
    id: corpusId(10), title: 'Chatham', schedule: timed('2026-01-05T20:00:00Z', '2026-01-05T21:00:00Z', 'Pacific/Chatham'),
    recurrence: series(['RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=6', 'EXDATE:20260202T200000Z'], [cancelled(at('2026-02-02T20:00:00Z', 'Pacific/Chatham'))]),
  })],
];
