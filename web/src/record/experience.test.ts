import { describe, expect, it } from 'vitest';
import { emptyExperience } from './experience';
import { rebaseOccurrenceKey } from './occurrenceKey';
import { validateRecord } from './record';
import { eventRecord, OTHER_ID, RECORD_ID, withoutMember } from './testRecords';

const RULE_ID = 'a8098c1a-f86e-11da-bd1a-00112444be1e';
const RULE_ID_2 = 'b8098c1a-f86e-11da-bd1a-00112444be1e';
const SHA = 'a'.repeat(64);
const UTC_DAY = { kind: 'allDay', startDate: '2026-03-02', endDateExclusive: '2026-03-03' };

function v2(experience: { [member: string]: unknown }, changes: { [member: string]: unknown } = {}) {
  return eventRecord({ schemaVersion: 2, experience: { ...emptyExperience(), ...experience }, ...changes });
}

function relative(changes: { [member: string]: unknown } = {}) {
  return {
    id: RULE_ID, generation: 1, kind: 'relative', offsetMinutes: -15, dateTime: '09:00', timeZone: 'Asia/Shanghai',
    ambiguousTime: 'earlier', nonexistentTime: 'skip', repeat: null, ...changes,
  };
}

function scheduled(changes: { [member: string]: unknown } = {}) {
  return {
    id: RULE_ID, generation: 1, kind: 'scheduled', startLocal: '2026-03-02T00:00', timeZone: 'UTC', frequency: 'daily',
    interval: 1, end: { kind: 'count', count: 3 }, ambiguousTime: 'earlier', nonexistentTime: 'skip', ...changes,
  };
}

function reminders(rules: unknown[], channel = 'local') {
  return { reminders: { channel, rules } };
}

function related(changes: { [member: string]: unknown } = {}) {
  return { recordId: OTHER_ID, role: 'related', sourceKey: null, occurrenceKey: null, seriesId: null, ...changes };
}

function attachment(bytes: number, id = RULE_ID, changes: { [member: string]: unknown } = {}) {
  return { sha256: SHA, id, name: 'a.png', mime: 'image/png', bytes, ...changes };
}

const PLANNING = { estimatedMinutes: null, energy: null, bufferBeforeMinutes: 0, bufferAfterMinutes: 0, actual: [] };
const PLACE = { label: '', timeZone: 'Europe/Paris' };
const TRAVEL = { origin: PLACE, destination: PLACE, checklist: [] };
const LUNAR = { month: 8, day: 15, leapPolicy: 'regular', missingDay: 'skip', timeZone: 'Asia/Shanghai' };
const MILESTONE = { kind: 'milestone', schedule: UTC_DAY, google: { enabled: false, includeBody: false, includeLocation: false } };

describe('validateExperience refusals', () => {
  const cases: ReadonlyArray<readonly [string, unknown, string, string]> = [
    ['experience not an object', eventRecord({ schemaVersion: 2, experience: [] }), 'INVALID_INPUT', 'experience'],
    ['experience with extra member', v2({ notes: 1 }), 'INVALID_INPUT', 'experience'],
    ['no attachments', eventRecord({ schemaVersion: 2, experience: withoutMember(emptyExperience(), 'attachments') }), 'INVALID_INPUT', 'experience.attachments'],
    ['no seriesId', eventRecord({ schemaVersion: 2, experience: withoutMember(emptyExperience(), 'seriesId') }), 'INVALID_UUID', 'experience.seriesId'],
    ['no reminders', eventRecord({ schemaVersion: 2, experience: withoutMember(emptyExperience(), 'reminders') }), 'INVALID_INPUT', 'experience.reminders'],
    ['related before seriesId', v2({ related: {}, seriesId: 'x' }), 'INVALID_INPUT', 'experience.related'],
    ['related to itself', v2({ related: [related({ recordId: RECORD_ID.toUpperCase() })] }), 'INVALID_INPUT', 'experience.related.0.recordId'],
    ['related id not UUID', v2({ related: [related(), related({ recordId: 'x' })] }), 'INVALID_UUID', 'experience.related.1.recordId'],
    ['unknown role', v2({ related: [related({ role: 'parent' })] }), 'INVALID_INPUT', 'experience.related.0.role'],
    ['actionFrom without source', v2({ related: [related({ role: 'actionFrom' })] }), 'INVALID_INPUT', 'experience.related.0.sourceKey'],
    ['related with source', v2({ related: [related({ sourceKey: RULE_ID })] }), 'INVALID_INPUT', 'experience.related.0.sourceKey'],
    ['source not UUID', v2({ related: [related({ role: 'actionFrom', sourceKey: 'x' })] }), 'INVALID_UUID', 'experience.related.0.sourceKey'],
    ['occurrence key without series', v2({ related: [related({ occurrenceKey: `${OTHER_ID}/2026-03-02` })] }), 'INVALID_INPUT', 'experience.related.0.seriesId'],
    ['series without occurrence key', v2({ related: [related({ seriesId: RULE_ID })] }), 'INVALID_INPUT', 'experience.related.0.seriesId'],
    ['empty occurrence key', v2({ related: [related({ occurrenceKey: '', seriesId: RULE_ID })] }), 'INVALID_INPUT', 'experience.related.0.occurrenceKey'],
    ['duplicate related (ids in any case)', v2({ related: [related(), related({ recordId: OTHER_ID.toUpperCase() })] }), 'INVALID_INPUT', 'experience.related'],
    ['51 related', v2({ related: Array(51).fill(related()) }), 'INVALID_INPUT', 'experience.related'],
    ['series on a note', v2({ seriesId: RULE_ID }, { kind: 'note', schedule: { kind: 'none' }, google: { enabled: false, includeBody: false, includeLocation: false } }), 'INVALID_INPUT', 'experience.seriesId'],
    ['attachments over 25 MiB', v2({ attachments: [attachment(10_485_760), attachment(10_485_760, OTHER_ID), attachment(5_242_881, RULE_ID_2)] }), 'INVALID_INPUT', 'experience.attachments'],
    ['attachment over 10 MiB', v2({ attachments: [attachment(10_485_761)] }), 'INVALID_INPUT', 'experience.attachments.0.bytes'],
    ['upper-case sha256', v2({ attachments: [attachment(1, RULE_ID, { sha256: 'A'.repeat(64) })] }), 'INVALID_INPUT', 'experience.attachments.0.sha256'],
    ['sha256 before id', v2({ attachments: [attachment(1, 'x', { sha256: 'x' })] }), 'INVALID_INPUT', 'experience.attachments.0.sha256'],
    ['unknown mime', v2({ attachments: [attachment(1, RULE_ID, { mime: 'image/gif' })] }), 'INVALID_INPUT', 'experience.attachments.0.mime'],
    ['duplicate attachment ids', v2({ attachments: [attachment(1), attachment(1, RULE_ID.toUpperCase())] }), 'INVALID_INPUT', 'experience.attachments'],
    ['attachments before reminders', v2({ attachments: {}, reminders: 1 }), 'INVALID_INPUT', 'experience.attachments'],
    ['relative rule without schedule', v2(reminders([relative()]), { kind: 'task', schedule: { kind: 'none' } }), 'INVALID_INPUT', 'experience.reminders.rules.0'],
    ['dateTime 9:00', v2(reminders([relative({ dateTime: '9:00' })])), 'INVALID_INPUT', 'experience.reminders.rules.0.dateTime'],
    ['dateTime 24:00', v2(reminders([relative({ dateTime: '24:00' })])), 'INVALID_INPUT', 'experience.reminders.rules.0.dateTime'],
    ['offset beyond 28 days', v2(reminders([relative({ offsetMinutes: -40_321 })])), 'INVALID_INPUT', 'experience.reminders.rules.0.offsetMinutes'],
    ['repeat count 1', v2(reminders([relative({ repeat: { everyMinutes: 5, count: 1 } })])), 'INVALID_INPUT', 'experience.reminders.rules.0.repeat.count'],
    ['repeat every 4 minutes', v2(reminders([relative({ repeat: { everyMinutes: 4, count: 2 } })])), 'INVALID_INPUT', 'experience.reminders.rules.0.repeat.everyMinutes'],
    ['repeat with extra member', v2(reminders([relative({ repeat: { everyMinutes: 5, count: 2, x: 1 } })])), 'INVALID_INPUT', 'experience.reminders.rules.0.repeat'],
    ['rule member outside both kinds', v2(reminders([relative({ when: 1 })])), 'INVALID_INPUT', 'experience.reminders.rules.0'],
    ['relative rule with a scheduled member', v2(reminders([relative({ frequency: 'daily' })])), 'INVALID_INPUT', 'experience.reminders.rules.0'],
    ['common members before kind', v2(reminders([relative({ kind: 'x', generation: 0 })])), 'INVALID_INPUT', 'experience.reminders.rules.0.generation'],
    ['unknown rule kind', v2(reminders([relative({ kind: 'x' })])), 'INVALID_INPUT', 'experience.reminders.rules.0.kind'],
    ['rule id not UUID', v2(reminders([relative({ id: 'x' })])), 'INVALID_UUID', 'experience.reminders.rules.0.id'],
    ['generation above 2^53-1', v2(reminders([relative({ generation: 2 ** 53 })])), 'INVALID_INPUT', 'experience.reminders.rules.0.generation'],
    ['rule zone', v2(reminders([relative({ timeZone: '-05:00' })])), 'INVALID_TIME_ZONE', 'experience.reminders.rules.0.timeZone'],
    ['ambiguous choice reject', v2(reminders([relative({ ambiguousTime: 'reject' })])), 'INVALID_INPUT', 'experience.reminders.rules.0.ambiguousTime'],
    ['nonexistent shift', v2(reminders([relative({ nonexistentTime: 'shift' })])), 'INVALID_INPUT', 'experience.reminders.rules.0.nonexistentTime'],
    ['duplicate rule ids', v2(reminders([relative(), relative({ offsetMinutes: 0 })])), 'INVALID_INPUT', 'experience.reminders.rules'],
    ['17 rules', v2(reminders(Array(17).fill(relative()))), 'INVALID_INPUT', 'experience.reminders.rules'],
    ['set channel differs from record', v2(reminders([relative()], 'google')), 'INVALID_INPUT', 'experience.reminders'],
    ['set beside reminderMinutes', v2(reminders([relative()]), { reminderMinutes: 10 }), 'INVALID_INPUT', 'experience.reminders'],
    ['google set on an all-day event', v2(reminders([relative()], 'google'), { reminderChannel: 'google', schedule: UTC_DAY }), 'INVALID_INPUT', 'experience.reminders.channel'],
    ['six google rules', v2(reminders([0, 1, 2, 3, 4, 5].map((i) => relative({ id: `${RULE_ID.slice(0, -1)}${i}` })), 'google'), { reminderChannel: 'google' }), 'INVALID_INPUT', 'experience.reminders.channel'],
    ['google rule after the start', v2(reminders([relative({ offsetMinutes: 5 })], 'google'), { reminderChannel: 'google' }), 'INVALID_INPUT', 'experience.reminders.channel'],
    ['startLocal of 15 characters', v2(reminders([scheduled({ startLocal: '2026-03-02T0:00' })])), 'INVALID_INPUT', 'experience.reminders.rules.0.startLocal'],
    ['impossible startLocal', v2(reminders([scheduled({ startLocal: '2026-02-30T00:00' })])), 'INVALID_INSTANT', 'localDateTime'],
    ['unknown frequency', v2(reminders([scheduled({ frequency: 'yearly' })])), 'INVALID_INPUT', 'experience.reminders.rules.0.frequency'],
    ['elapsed every 4 minutes', v2(reminders([scheduled({ frequency: 'elapsed', interval: 4 })])), 'INVALID_INPUT', 'experience.reminders.rules.0.interval'],
    ['daily every 31 days', v2(reminders([scheduled({ interval: 31 })])), 'INVALID_INPUT', 'experience.reminders.rules.0.interval'],
    ['end not an object', v2(reminders([scheduled({ end: 3 })])), 'INVALID_INPUT', 'experience.reminders.rules.0.end'],
    ['end of unknown kind', v2(reminders([scheduled({ end: { kind: 'never' } })])), 'INVALID_INPUT', 'experience.reminders.rules.0.end.kind'],
    ['count end with a date', v2(reminders([scheduled({ end: { kind: 'count', count: 1, date: '2026-03-02' } })])), 'INVALID_INPUT', 'experience.reminders.rules.0.end'],
    ['end count 366', v2(reminders([scheduled({ end: { kind: 'count', count: 366 } })])), 'INVALID_INPUT', 'experience.reminders.rules.0.end.count'],
    ['bad until date', v2(reminders([scheduled({ end: { kind: 'until', date: '2026-3-03' } })])), 'INVALID_DATE', 'experience.reminders.rules.0.end.date'],
    ['until 367 days after start', v2(reminders([scheduled({ end: { kind: 'until', date: '2027-03-04' } })])), 'INVALID_INPUT', 'experience.reminders.rules.0.end.date'],
    ['until before start', v2(reminders([scheduled({ end: { kind: 'until', date: '2026-03-01' } })])), 'INVALID_INPUT', 'experience.reminders.rules.0.end.date'],
    ['elapsed with 576 firings', v2(reminders([scheduled({ frequency: 'elapsed', interval: 5, end: { kind: 'until', date: '2026-03-03' } })])), 'INVALID_INPUT', 'experience.reminders.rules.0.end'],
    ['once every 2 days', v2(reminders([scheduled({ frequency: 'once', interval: 2, end: { kind: 'count', count: 1 } })])), 'INVALID_INPUT', 'experience.reminders.rules.0'],
    ['once with count 2', v2(reminders([scheduled({ frequency: 'once', end: { kind: 'count', count: 2 } })])), 'INVALID_INPUT', 'experience.reminders.rules.0'],
    ['planning estimate 4', v2({ planning: { ...PLANNING, estimatedMinutes: 4 } }), 'INVALID_INPUT', 'experience.planning.estimatedMinutes'],
    ['planning energy', v2({ planning: { ...PLANNING, energy: 'none' } }), 'INVALID_INPUT', 'experience.planning.energy'],
    ['buffer 1441', v2({ planning: { ...PLANNING, bufferAfterMinutes: 1441 } }), 'INVALID_INPUT', 'experience.planning.bufferAfterMinutes'],
    ['buffer on a date task', v2({ planning: { ...PLANNING, bufferBeforeMinutes: 10 } }, { kind: 'task', schedule: { kind: 'date', date: '2026-03-02' }, google: { enabled: false, includeBody: false, includeLocation: false } }), 'INVALID_INPUT', 'experience.planning'],
    ['effort minutes 0', v2({ planning: { ...PLANNING, actual: [{ id: RULE_ID, date: '2026-03-02', minutes: 0 }] } }), 'INVALID_INPUT', 'experience.planning.actual.0.minutes'],
    ['effort date', v2({ planning: { ...PLANNING, actual: [{ id: RULE_ID, date: '2026-02-30', minutes: 5 }] } }), 'INVALID_DATE', 'experience.planning.actual.0.date'],
    ['duplicate effort ids', v2({ planning: { ...PLANNING, actual: [{ id: RULE_ID, date: '2026-03-02', minutes: 5 }, { id: RULE_ID, date: '2026-03-03', minutes: 5 }] } }), 'INVALID_INPUT', 'experience.planning.actual'],
    ['travel on a task, before its shape', v2({ travel: 'x' }, { kind: 'task' }), 'INVALID_INPUT', 'experience.travel'],
    ['travel on an all-day event', v2({ travel: TRAVEL }, { schedule: UTC_DAY }), 'INVALID_INPUT', 'experience.travel'],
    ['checklist before places', v2({ travel: { origin: 1, destination: PLACE, checklist: [{ id: RULE_ID, text: 'x', completed: 'no' }] } }), 'INVALID_INPUT', 'experience.travel.checklist.0.completed'],
    ['origin zone', v2({ travel: { ...TRAVEL, origin: { label: '巴黎', timeZone: '' } } }), 'INVALID_TIME_ZONE', 'experience.travel.origin.timeZone'],
    ['destination label of 201', v2({ travel: { ...TRAVEL, destination: { label: 'x'.repeat(201), timeZone: 'UTC' } } }), 'INVALID_INPUT', 'experience.travel.destination.label'],
    ['lunar on a two-day milestone', v2({ lunar: LUNAR }, { ...MILESTONE, schedule: { ...UTC_DAY, endDateExclusive: '2026-03-04' } }), 'INVALID_INPUT', 'experience.lunar'],
    ['lunar on a recurring milestone', v2({ lunar: LUNAR }, { ...MILESTONE, recurrence: { frequency: 'monthly', interval: 12, count: null, until: null } }), 'INVALID_INPUT', 'experience.lunar'],
    ['lunar on a projected milestone', v2({ lunar: LUNAR }, { ...MILESTONE, google: { enabled: true, includeBody: false, includeLocation: false } }), 'INVALID_INPUT', 'experience.lunar'],
    ['lunar day 31', v2({ lunar: { ...LUNAR, day: 31 } }, MILESTONE), 'INVALID_INPUT', 'experience.lunar.day'],
    ['lunar leap policy', v2({ lunar: { ...LUNAR, leapPolicy: 'never' } }, MILESTONE), 'INVALID_INPUT', 'experience.lunar.leapPolicy'],
    ['51 related entries', v2({ related: Array(51).fill(related()) }), 'INVALID_INPUT', 'experience.related'],
    ['the same related entry twice', v2({ related: [related(), related()] }), 'INVALID_INPUT', 'experience.related'],
    ['related not a list', v2({ related: {} }), 'INVALID_INPUT', 'experience.related'],
    ['11 attachments', v2({ attachments: Array(11).fill(attachment(1)) }), 'INVALID_INPUT', 'experience.attachments'],
    ['17 reminder rules', v2(reminders(Array(17).fill(relative()))), 'INVALID_INPUT', 'experience.reminders.rules'],
    ['two rules with one id', v2(reminders([relative(), relative({ offsetMinutes: -5 })])), 'INVALID_INPUT', 'experience.reminders.rules'],
    ['second rule reported by its index', v2(reminders([relative(), relative({ id: RULE_ID_2, dateTime: '9:00' })])), 'INVALID_INPUT', 'experience.reminders.rules.1.dateTime'],
    ['366 efforts', v2({ planning: { ...PLANNING, actual: Array(366).fill({ id: RULE_ID, date: '2026-03-02', minutes: 5 }) } }), 'INVALID_INPUT', 'experience.planning.actual'],
    ['101 checklist items', v2({ travel: { ...TRAVEL, checklist: Array(101).fill({ id: RULE_ID, text: 'x', completed: false }) } }), 'INVALID_INPUT', 'experience.travel.checklist'],
    ['two checklist items with one id', v2({ travel: { ...TRAVEL, checklist: [{ id: RULE_ID, text: 'x', completed: false }, { id: RULE_ID.toUpperCase(), text: 'y', completed: true }] } }), 'INVALID_INPUT', 'experience.travel.checklist'],
    ['second checklist item reported by its index', v2({ travel: { ...TRAVEL, checklist: [{ id: RULE_ID, text: 'x', completed: false }, { id: 'x', text: 'y', completed: true }] } }), 'INVALID_UUID', 'experience.travel.checklist.1.id'],
  ];

  it.each(cases)('%s', (_name, value, code, field) => {
    expect(() => validateRecord(value)).toThrow(expect.objectContaining({ code, field }));
  });
});

describe('validateExperience accepts', () => {
  it('attachments of exactly 25 MiB and normalises ids and member order', () => {
    const record = validateRecord(
      v2({
        attachments: [attachment(10_485_760, RULE_ID.toUpperCase()), attachment(10_485_760, OTHER_ID), attachment(5_242_880, RULE_ID_2)],
        seriesId: RULE_ID.toUpperCase(),
        related: [related({ role: 'actionFrom', sourceKey: RULE_ID_2.toUpperCase() }), related({ occurrenceKey: ` ${OTHER_ID}/x`, seriesId: RULE_ID })],
      }),
    );
    expect(record.schemaVersion === 2 && record.experience).toMatchObject({
      seriesId: RULE_ID,
      attachments: [{ id: RULE_ID }, { id: OTHER_ID }, { id: RULE_ID_2 }],
      related: [{ sourceKey: RULE_ID_2 }, { occurrenceKey: ` ${OTHER_ID}/x` }],
    });
    expect(Object.keys(record.schemaVersion === 2 ? record.experience : {})).toEqual(Object.keys(emptyExperience()));
  });

  it.each([
    ['a google set of five relative rules', reminders([0, 1, 2, 3, 4].map((i) => relative({ id: `${RULE_ID.slice(0, -1)}${i}` })), 'google'), { reminderChannel: 'google' }],
    ['an elapsed rule within 365 firings', reminders([scheduled({ frequency: 'elapsed', interval: 10, end: { kind: 'until', date: '2026-03-03' } })]), {}],
    ['an elapsed rule starting in a gap', reminders([scheduled({ frequency: 'elapsed', interval: 5, timeZone: 'Europe/Paris', startLocal: '2026-03-29T02:30', end: { kind: 'until', date: '2026-03-30' } })]), {}],
    ['an until 366 days after start', reminders([scheduled({ end: { kind: 'until', date: '2027-03-03' } })]), {}],
    ['a lunar milestone', { lunar: LUNAR }, MILESTONE],
    ['travel with checklist', { travel: { ...TRAVEL, checklist: [{ id: RULE_ID, text: '', completed: false }] } }, {}],
    ['zero buffers on a date task', { planning: PLANNING }, { kind: 'task', schedule: { kind: 'date', date: '2026-03-02' }, google: { enabled: false, includeBody: false, includeLocation: false } }],
  ])('%s', (_name, experience, changes) => {
    expect(validateRecord(v2(experience, changes)).schemaVersion).toBe(2);
  });
});

describe('rebaseOccurrenceKey', () => {
  it('moves the anchor to the new id', () => {
    expect(rebaseOccurrenceKey(`${RECORD_ID}/2026-03-02T01:00:00Z`, RECORD_ID.toUpperCase(), OTHER_ID)).toBe(
      `${OTHER_ID}/2026-03-02T01:00:00Z`,
    );
  });

  it.each([
    [`${RECORD_ID}/`, RECORD_ID, OTHER_ID, 'INVALID_INPUT', 'experience.related.occurrenceKey'],
    [`${OTHER_ID}/2026-03-02`, RECORD_ID, OTHER_ID, 'INVALID_INPUT', 'experience.related.occurrenceKey'],
    [`${RECORD_ID.toUpperCase()}/2026-03-02`, RECORD_ID, OTHER_ID, 'INVALID_INPUT', 'experience.related.occurrenceKey'],
    [`${RECORD_ID}/2026-03-02`, 'x', OTHER_ID, 'INVALID_UUID', 'id'],
    [`${RECORD_ID}/2026-03-02`, RECORD_ID, 'x', 'INVALID_UUID', 'id'],
  ])('refuses %s', (key, oldId, newId, code, field) => {
    expect(() => rebaseOccurrenceKey(key, oldId, newId)).toThrow(expect.objectContaining({ code, field }));
  });
});
