#!/usr/bin/env node
// Writes tests/fixtures/record-check-corpus.json: records of schema versions 1 and 2, each with
// the refusal (code and field) the record rules give it, or null when it passes. The host's
// record check and the page's validation are both run against it. Cases are small changes of a
// few valid records; every limit is tried at its value and one past it. The expectations are
// written here from the rules, not taken from either implementation.
// Usage: node tools/record-check-corpus/generate.mjs [--check]
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const target = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'tests', 'fixtures', 'record-check-corpus.json');

const ID = '3f1c2a4e-8b7d-4c6e-9a5b-1d2e3f4a5b6c';
const uuid = (n) => `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;
const SHA = 'ab'.repeat(32);
/** A text of `n` code points, each outside the basic plane (two UTF-16 units). */
const astral = (n) => '😀'.repeat(n);
/** A number written with a fraction in the JSON text (1.0 stays 1.0 for the host's reader). */
const float = (text) => `@float ${text}`;

const timedEvent = () => ({
  schemaVersion: 1, id: ID, kind: 'event', title: '周会', body: '', status: 'active', priority: 'normal', tags: [], links: [],
  schedule: { kind: 'timed', start: '2026-03-10T09:00:00Z', end: '2026-03-10T10:00:00Z', timeZone: 'Europe/Paris' },
  recurrence: null, location: '', google: { enabled: true, includeBody: false, includeLocation: false },
  reminderMinutes: null, reminderChannel: 'local', deletedAt: null,
  createdAt: '2026-03-01T08:00:00.123Z', updatedAt: '2026-03-01T08:00:00.123Z',
});
const openTask = () => ({ ...timedEvent(), kind: 'task', title: '买菜', schedule: { kind: 'none' }, google: { enabled: false, includeBody: false, includeLocation: false } });
const datedTask = () => ({ ...openTask(), schedule: { kind: 'date', date: '2026-03-12' } });
const datedNote = () => ({ ...openTask(), kind: 'note', title: '笔记' });
const dayMilestone = () => ({
  ...openTask(), kind: 'milestone', title: '生日', schedule: { kind: 'allDay', startDate: '2026-05-01', endDateExclusive: '2026-05-02' },
});
const allDayEvent = () => ({ ...timedEvent(), schedule: { kind: 'allDay', startDate: '2026-05-01', endDateExclusive: '2026-05-03' } });
const emptyExperience = () => ({ reminders: null, related: [], seriesId: null, planning: null, travel: null, lunar: null, attachments: [] });
const v2 = (record, experience = {}) => ({ ...record, schemaVersion: 2, experience: { ...emptyExperience(), ...experience } });

const relativeRule = (n = 1, changes = {}) => ({
  id: uuid(100 + n), generation: 1, kind: 'relative', offsetMinutes: -30, dateTime: '09:00', timeZone: 'Asia/Shanghai',
  ambiguousTime: 'earlier', nonexistentTime: 'skip', repeat: null, ...changes,
});
const scheduledRule = (changes = {}) => ({
  id: uuid(200), generation: 1, kind: 'scheduled', startLocal: '2026-03-10T08:00', timeZone: 'Europe/Paris', frequency: 'daily',
  interval: 1, end: { kind: 'count', count: 10 }, ambiguousTime: 'earlier', nonexistentTime: 'skip', ...changes,
});
const reminders = (rules, channel = 'local') => ({ reminders: { channel, rules } });
const withRule = (rule, record = timedEvent()) => v2(record, reminders([rule]));
const withScheduled = (changes, record = timedEvent()) => withRule(scheduledRule(changes), record);
const related = (n = 1, changes = {}) => ({ recordId: uuid(300 + n), role: 'related', sourceKey: null, occurrenceKey: null, seriesId: null, ...changes });
const attachment = (n = 1, changes = {}) => ({ sha256: SHA, id: uuid(400 + n), name: '票据.pdf', mime: 'application/pdf', bytes: 1024, ...changes });
const planning = (changes = {}) => ({ estimatedMinutes: 30, energy: 'low', bufferBeforeMinutes: 0, bufferAfterMinutes: 0, actual: [], ...changes });
const effort = (n = 1, changes = {}) => ({ id: uuid(500 + n), date: '2026-03-09', minutes: 45, ...changes });
const place = (changes = {}) => ({ label: '上海', timeZone: 'Asia/Shanghai', ...changes });
const travel = (changes = {}) => ({ origin: place(), destination: place({ label: 'Paris', timeZone: 'Europe/Paris' }), checklist: [], ...changes });
const item = (n = 1, changes = {}) => ({ id: uuid(600 + n), text: '护照', completed: false, ...changes });
const lunar = (changes = {}) => ({ month: 8, day: 15, leapPolicy: 'regular', missingDay: 'skip', timeZone: 'Asia/Shanghai', ...changes });
const list = (n, make) => Array.from({ length: n }, (_, index) => make(index + 1));

/** A copy of `value` with the member at the dot path set (or removed when `to` is `REMOVE`). */
const REMOVE = Symbol('remove');
function change(value, path, to) {
  const copy = structuredClone(value);
  const steps = path.split('.');
  let at = copy;
  for (const step of steps.slice(0, -1)) at = at[step];
  const last = steps[steps.length - 1];
  if (to === REMOVE) delete at[last];
  else at[last] = to;
  return copy;
}
const refused = (code, field) => ({ code, field });
const INPUT = (field) => refused('INVALID_INPUT', field);

const cases = [];
const add = (name, record, refusal = null) => cases.push({ name, record, refusal });

// Valid records of each kind and version.
add('timed event', timedEvent());
add('task without schedule', openTask());
add('task with a date', datedTask());
add('note with a date', datedNote());
add('one-day milestone', dayMilestone());
add('all-day event of two days', allDayEvent());
add('version 2 event with the empty experience', v2(timedEvent()));
add('schemaVersion written 1.0', change(timedEvent(), 'schemaVersion', float('1.0')));
add('reminderMinutes written 30.0', change(timedEvent(), 'reminderMinutes', float('30.0')));

// The record object.
add('a list is no record', [timedEvent()], INPUT('record'));
add('null is no record', null, INPUT('record'));
add('member outside the record', { ...timedEvent(), colour: 'red' }, INPUT('record'));
add('version 1 with experience null', { ...timedEvent(), experience: null }, INPUT('record'));
add('version 2 without experience', { ...timedEvent(), schemaVersion: 2 }, INPUT('experience'));
add('schemaVersion 3', change(timedEvent(), 'schemaVersion', 3), INPUT('schemaVersion'));
add('schemaVersion as text', change(timedEvent(), 'schemaVersion', '1'), INPUT('schemaVersion'));
add('schemaVersion 1.5', change(timedEvent(), 'schemaVersion', 1.5), INPUT('schemaVersion'));
add('without schemaVersion', change(timedEvent(), 'schemaVersion', REMOVE), INPUT('schemaVersion'));
add('unknown kind', change(timedEvent(), 'kind', 'meeting'), INPUT('kind'));

// Schedules.
add('schedule not an object', change(timedEvent(), 'schedule', 'timed'), INPUT('schedule'));
add('unknown schedule kind', change(timedEvent(), 'schedule.kind', 'weekly'), INPUT('schedule.kind'));
add('schedule member of another kind', change(datedTask(), 'schedule.start', '2026-03-12T09:00:00Z'), INPUT('schedule'));
add('date schedule on 30 February', change(datedTask(), 'schedule.date', '2026-02-30'), refused('INVALID_DATE', 'schedule.date'));
add('date schedule on 29 February of a leap year', change(datedTask(), 'schedule.date', '2028-02-29'));
add('date schedule in year 0000', change(datedTask(), 'schedule.date', '0000-01-01'), refused('INVALID_DATE', 'schedule.date'));
add('date schedule with a time', change(datedTask(), 'schedule.date', '2026-03-12T00:00'), refused('INVALID_DATE', 'schedule.date'));
add('all-day start equal to its end', change(allDayEvent(), 'schedule.endDateExclusive', '2026-05-01'), refused('INVALID_TIME_RANGE', 'schedule.endDateExclusive'));
add('all-day start not a date', change(allDayEvent(), 'schedule.startDate', '2026-5-1'), refused('INVALID_DATE', 'schedule.startDate'));
add('all-day end missing', change(allDayEvent(), 'schedule.endDateExclusive', REMOVE), refused('INVALID_DATE', 'schedule.endDateExclusive'));
add('timed start with a fraction', change(timedEvent(), 'schedule.start', '2026-03-10T09:00:00.5Z'), refused('INVALID_INSTANT', 'schedule.start'));
add('timed start with a zero fraction', change(timedEvent(), 'schedule.start', '2026-03-10T09:00:00.000Z'));
add('timed start with an offset', change(timedEvent(), 'schedule.start', '2026-03-10T09:30:00+01:00'));
add('timed start at hour 24', change(timedEvent(), 'schedule.start', '2026-03-10T24:00:00Z'), refused('INVALID_INSTANT', 'schedule.start'));
add('timed start at second 60', change(timedEvent(), 'schedule.start', '2026-03-10T08:59:60Z'), refused('INVALID_INSTANT', 'schedule.start'));
add('timed start on 31 April', change(timedEvent(), 'schedule.start', '2026-04-31T09:00:00Z'), refused('INVALID_DATE', 'schedule.start'));
add('timed start in lower case', change(timedEvent(), 'schedule.start', '2026-03-10t09:00:00z'), refused('INVALID_INSTANT', 'schedule.start'));
add('timed start before year 0001 by its offset', change(timedEvent(), 'schedule.start', '0001-01-01T00:00:00+01:00'), refused('INVALID_INSTANT', 'schedule.start'));
add('timed end equal to its start', change(timedEvent(), 'schedule.end', '2026-03-10T09:00:00Z'), refused('INVALID_TIME_RANGE', 'schedule.end'));
add('timed end with an offset and a fraction', change(timedEvent(), 'schedule.end', '2026-03-10T10:00:00.1+01:00'), refused('INVALID_INSTANT', 'schedule.end'));
add('unknown zone', change(timedEvent(), 'schedule.timeZone', 'Mars/Olympus_Mons'), refused('INVALID_TIME_ZONE', 'schedule.timeZone'));
add('fixed offset as zone', change(timedEvent(), 'schedule.timeZone', '+08:00'), refused('INVALID_TIME_ZONE', 'schedule.timeZone'));
add('empty zone', change(timedEvent(), 'schedule.timeZone', ''), refused('INVALID_TIME_ZONE', 'schedule.timeZone'));
add('zone named in lower case', change(timedEvent(), 'schedule.timeZone', 'asia/shanghai'));
add('zone named by a link', change(timedEvent(), 'schedule.timeZone', 'Asia/Calcutta'));
add('zone UTC', change(timedEvent(), 'schedule.timeZone', 'UTC'));
add('zone Etc/GMT-14', change(timedEvent(), 'schedule.timeZone', 'Etc/GMT-14'));
add('event without a schedule', change(timedEvent(), 'schedule', { kind: 'none' }), INPUT('schedule.kind'));
add('timed note', change(datedNote(), 'schedule', timedEvent().schedule), INPUT('schedule.kind'));
add('milestone without a schedule', change(dayMilestone(), 'schedule', { kind: 'none' }), INPUT('schedule.kind'));
add('timed task', change(openTask(), 'schedule', timedEvent().schedule));

// Status, tags and links.
add('completed note', change(datedNote(), 'status', 'completed'), INPUT('status'));
add('completed task', change(openTask(), 'status', 'completed'));
add('unknown status', change(openTask(), 'status', 'done'), INPUT('status'));
add('tags not a list', change(timedEvent(), 'tags', '工作'), INPUT('tags'));
add('tags equal after trimming', change(timedEvent(), 'tags', ['工作', ' 工作\u3000']), INPUT('tags'));
add('tags differing in case', change(timedEvent(), 'tags', ['Work', 'work']));
add('tag of white space only', change(timedEvent(), 'tags', ['\u00a0\ufeff\u2028']), INPUT('tags'));
add('tag with NUL', change(timedEvent(), 'tags', ['a\u0000b']), INPUT('tags'));
add('tag a number', change(timedEvent(), 'tags', [7]), INPUT('tags'));
add('too many links before a bad tag', { ...timedEvent(), tags: [''], links: list(11, () => 'https://example.com') }, INPUT('links'));
add('bad tag before a bad link', { ...timedEvent(), tags: [''], links: ['ftp://example.com'] }, INPUT('tags'));
add('ftp link', change(timedEvent(), 'links', ['ftp://example.com/a']), refused('INVALID_URL', 'links'));
add('link with user name', change(timedEvent(), 'links', ['https://user@example.com/']), refused('INVALID_URL', 'links'));
add('link with password', change(timedEvent(), 'links', ['https://:secret@example.com/']), refused('INVALID_URL', 'links'));
add('link without host', change(timedEvent(), 'links', ['http://']), refused('INVALID_URL', 'links'));
add('relative link', change(timedEvent(), 'links', ['/calendar/today']), refused('INVALID_URL', 'links'));
add('link with a line feed inside', change(timedEvent(), 'links', ['https://exa\nmple.com/']), refused('INVALID_URL', 'links'));
add('link of spaces only', change(timedEvent(), 'links', ['   ']), INPUT('links'));
add('same link twice, one with spaces around', change(timedEvent(), 'links', ['https://example.com/a', '  https://example.com/a  ']));
add('link with an IPv6 host and a port', change(timedEvent(), 'links', ['http://[::1]:8080/path?q=1#top']));
add('link with a Chinese domain', change(timedEvent(), 'links', ['https://例子.中国/路径']));

// Google projection and reminders of version 1.
add('google not an object', change(timedEvent(), 'google', true), INPUT('google'));
add('google with another member', change(timedEvent(), 'google.colour', 'blue'), INPUT('google'));
add('google.enabled as text', change(timedEvent(), 'google.enabled', 'true'), INPUT('google.enabled'));
add('google.includeLocation missing', change(timedEvent(), 'google.includeLocation', REMOVE), INPUT('google.includeLocation'));
add('note projected to Google', change(datedNote(), 'google.enabled', true), INPUT('google.enabled'));
add('unknown reminder channel', change(timedEvent(), 'reminderChannel', 'sms'), INPUT('reminderChannel'));
add('Google reminders without projection', { ...timedEvent(), reminderChannel: 'google', google: { enabled: false, includeBody: false, includeLocation: false } }, INPUT('reminderChannel'));
add('Google reminders without a schedule', { ...openTask(), reminderChannel: 'google', google: { enabled: true, includeBody: false, includeLocation: false } }, INPUT('reminderChannel'));
add('Google reminders on a timed event', change(timedEvent(), 'reminderChannel', 'google'));
add('reminderMinutes without a schedule', change(openTask(), 'reminderMinutes', 0), INPUT('reminderMinutes'));
add('reminderMinutes 1.5', change(timedEvent(), 'reminderMinutes', 1.5), INPUT('reminderMinutes'));
add('reminderMinutes as text', change(timedEvent(), 'reminderMinutes', '30'), INPUT('reminderMinutes'));

// Instants of the record.
add('deletedAt set', change(timedEvent(), 'deletedAt', '2026-03-02T10:00:00.5+08:00'));
add('deletedAt missing', change(timedEvent(), 'deletedAt', REMOVE), refused('INVALID_INSTANT', 'deletedAt'));
add('createdAt a number', change(timedEvent(), 'createdAt', 1767225600), refused('INVALID_INSTANT', 'createdAt'));
add('createdAt with ten fraction digits', change(timedEvent(), 'createdAt', '2026-03-01T08:00:00.1234567890Z'), refused('INVALID_INSTANT', 'createdAt'));
add('createdAt with nine fraction digits', change(timedEvent(), 'createdAt', '2026-03-01T08:00:00.123456789Z'));
add('updatedAt in month 13', change(timedEvent(), 'updatedAt', '2026-13-01T00:00:00Z'), refused('INVALID_DATE', 'updatedAt'));
add('updatedAt with offset hour 24', change(timedEvent(), 'updatedAt', '2026-03-01T00:00:00+24:00'), refused('INVALID_INSTANT', 'updatedAt'));
add('updatedAt without seconds', change(timedEvent(), 'updatedAt', '2026-03-01T00:00Z'), refused('INVALID_INSTANT', 'updatedAt'));
add('createdAt checked before updatedAt', { ...timedEvent(), createdAt: 'x', updatedAt: 'y' }, refused('INVALID_INSTANT', 'createdAt'));

// Id, title, body, priority, location.
add('id in upper case', change(timedEvent(), 'id', ID.toUpperCase()));
add('id of version 0', change(timedEvent(), 'id', '3f1c2a4e-8b7d-0c6e-9a5b-1d2e3f4a5b6c'), refused('INVALID_UUID', 'id'));
add('id of version 9', change(timedEvent(), 'id', '3f1c2a4e-8b7d-9c6e-9a5b-1d2e3f4a5b6c'), refused('INVALID_UUID', 'id'));
add('id of variant c', change(timedEvent(), 'id', '3f1c2a4e-8b7d-4c6e-ca5b-1d2e3f4a5b6c'), refused('INVALID_UUID', 'id'));
add('id without dashes', change(timedEvent(), 'id', ID.replaceAll('-', '')), refused('INVALID_UUID', 'id'));
add('id checked before title', { ...timedEvent(), id: 'x', title: '' }, refused('INVALID_UUID', 'id'));
add('title of spaces only', change(timedEvent(), 'title', ' \t\n '), INPUT('title'));
add('title with spaces around', change(timedEvent(), 'title', '  周会  '));
add('title missing', change(timedEvent(), 'title', REMOVE), INPUT('title'));
add('unknown priority', change(timedEvent(), 'priority', 'urgent'), INPUT('priority'));
add('body with NUL', change(timedEvent(), 'body', 'a\u0000'), INPUT('body'));
add('body null', change(timedEvent(), 'body', null), INPUT('body'));
add('location a number', change(timedEvent(), 'location', 3), INPUT('location'));

// Recurrence.
const weekly = { frequency: 'weekly', interval: 1, count: null, until: null };
add('weekly series without end', change(timedEvent(), 'recurrence', weekly));
add('recurrence on a date schedule', change(datedTask(), 'recurrence', weekly), refused('INVALID_RECURRENCE', 'recurrence'));
add('recurrence not an object', change(timedEvent(), 'recurrence', 'weekly'), INPUT('recurrence'));
add('recurrence with another member', change(timedEvent(), 'recurrence', { ...weekly, byDay: ['MO'] }), INPUT('recurrence'));
add('yearly recurrence', change(timedEvent(), 'recurrence', { ...weekly, frequency: 'yearly' }), INPUT('recurrence.frequency'));
add('recurrence interval 0', change(timedEvent(), 'recurrence', { ...weekly, interval: 0 }), refused('INVALID_RECURRENCE', 'recurrence.interval'));
add('recurrence count 0', change(timedEvent(), 'recurrence', { ...weekly, count: 0 }), refused('INVALID_RECURRENCE', 'recurrence.count'));
add('recurrence count and until', change(timedEvent(), 'recurrence', { ...weekly, count: 3, until: '2026-04-01' }), refused('INVALID_RECURRENCE', 'recurrence'));
add('recurrence without until', change(timedEvent(), 'recurrence', { frequency: 'weekly', interval: 1, count: null }), refused('INVALID_DATE', 'recurrence.until'));
add('recurrence until a bad date', change(timedEvent(), 'recurrence', { ...weekly, until: '2026-02-29' }), refused('INVALID_DATE', 'recurrence.until'));
add('all-day series until its first day', change(allDayEvent(), 'recurrence', { ...weekly, until: '2026-05-01' }));
add('all-day series until the day before', change(allDayEvent(), 'recurrence', { ...weekly, until: '2026-04-30' }), refused('INVALID_RECURRENCE', 'recurrence.until'));
const lateStart = (zone, until) => ({ ...timedEvent(), schedule: { kind: 'timed', start: '2026-03-10T23:30:00Z', end: '2026-03-11T00:30:00Z', timeZone: zone }, recurrence: { ...weekly, until } });
add('series until the UTC date of a start already on the next day in Shanghai', lateStart('Asia/Shanghai', '2026-03-10'), refused('INVALID_RECURRENCE', 'recurrence.until'));
add('series until the local date of a start in Shanghai', lateStart('Asia/Shanghai', '2026-03-11'));
add('series until the local date of a start in New York', lateStart('America/New_York', '2026-03-10'));
add('series until the day before a start in Kiritimati', lateStart('Pacific/Kiritimati', '2026-03-10'), refused('INVALID_RECURRENCE', 'recurrence.until'));

// The experience object.
add('experience not an object', { ...timedEvent(), schemaVersion: 2, experience: [] }, INPUT('experience'));
add('experience with another member', v2(timedEvent(), { colour: 'red' }), INPUT('experience'));
add('experience without attachments', change(v2(timedEvent()), 'experience.attachments', REMOVE), INPUT('experience.attachments'));
add('experience without seriesId', change(v2(timedEvent()), 'experience.seriesId', REMOVE), refused('INVALID_UUID', 'experience.seriesId'));
add('experience without reminders', change(v2(timedEvent()), 'experience.reminders', REMOVE), INPUT('experience.reminders'));
add('experience without related', change(v2(timedEvent()), 'experience.related', REMOVE), INPUT('experience.related'));
add('experience without planning', change(v2(timedEvent()), 'experience.planning', REMOVE), INPUT('experience.planning'));
add('experience checked after the version 1 members', { ...v2(timedEvent(), { colour: 1 }), location: 7 }, INPUT('location'));

// Related records.
add('related entries of every role', v2(timedEvent(), { related: [related(1), related(2, { role: 'notesFor' }), related(3, { role: 'actionFrom', sourceKey: uuid(9) }), related(4, { role: 'tripMember', occurrenceKey: `${uuid(4)}/2026-03-10T09:00:00Z`, seriesId: uuid(8) })] }));
add('related entry pointing at the record itself', v2(timedEvent(), { related: [related(1, { recordId: ID.toUpperCase() })] }), INPUT('experience.related.0.recordId'));
add('related entry with a bad record id', v2(timedEvent(), { related: [related(1), related(2, { recordId: 'x' })] }), refused('INVALID_UUID', 'experience.related.1.recordId'));
add('related entry of an unknown role', v2(timedEvent(), { related: [related(1, { role: 'parent' })] }), INPUT('experience.related.0.role'));
add('actionFrom without sourceKey', v2(timedEvent(), { related: [related(1, { role: 'actionFrom' })] }), INPUT('experience.related.0.sourceKey'));
add('related with a sourceKey', v2(timedEvent(), { related: [related(1, { sourceKey: uuid(9) })] }), INPUT('experience.related.0.sourceKey'));
add('sourceKey no UUID', v2(timedEvent(), { related: [related(1, { role: 'actionFrom', sourceKey: 'k' })] }), refused('INVALID_UUID', 'experience.related.0.sourceKey'));
add('occurrenceKey without seriesId', v2(timedEvent(), { related: [related(1, { occurrenceKey: 'a/b' })] }), INPUT('experience.related.0.seriesId'));
add('seriesId without occurrenceKey', v2(timedEvent(), { related: [related(1, { seriesId: uuid(8) })] }), INPUT('experience.related.0.seriesId'));
add('empty occurrenceKey', v2(timedEvent(), { related: [related(1, { occurrenceKey: '', seriesId: uuid(8) })] }), INPUT('experience.related.0.occurrenceKey'));
add('related entry with another member', v2(timedEvent(), { related: [{ ...related(1), note: 'x' }] }), INPUT('experience.related.0'));
add('related entry missing seriesId', v2(timedEvent(), { related: [change(related(1), 'seriesId', REMOVE)] }), refused('INVALID_UUID', 'experience.related.0.seriesId'));
add('two equal related entries', v2(timedEvent(), { related: [related(1), related(1)] }), INPUT('experience.related'));
add('related entries equal once ids are lower-cased', v2(timedEvent(), { related: [related(1, { recordId: 'ABCDEF00-0000-4000-8000-000000000001' }), related(1, { recordId: 'abcdef00-0000-4000-8000-000000000001' })] }), INPUT('experience.related'));
add('the same target in two roles', v2(timedEvent(), { related: [related(1), related(1, { role: 'notesFor' })] }));

// Series id.
add('series id in upper case', v2(timedEvent(), { seriesId: uuid(7).toUpperCase() }));
add('series id on a note', v2(datedNote(), { seriesId: uuid(7) }), INPUT('experience.seriesId'));
add('series id no UUID', v2(datedNote(), { seriesId: 'series' }), refused('INVALID_UUID', 'experience.seriesId'));

// Attachments.
const bytes = (a, b, c) => v2(timedEvent(), { attachments: [attachment(1, { bytes: a }), attachment(2, { bytes: b }), attachment(3, { bytes: c })] });
add('attachments of 25 MiB in all', bytes(10485760, 10485760, 5242880));
add('attachments of 25 MiB and a byte', bytes(10485760, 10485760, 5242881), INPUT('experience.attachments'));
add('attachment sha256 in upper case', v2(timedEvent(), { attachments: [attachment(1, { sha256: SHA.toUpperCase() })] }), INPUT('experience.attachments.0.sha256'));
add('attachment sha256 too short', v2(timedEvent(), { attachments: [attachment(1, { sha256: SHA.slice(1) })] }), INPUT('experience.attachments.0.sha256'));
add('attachment id no UUID', v2(timedEvent(), { attachments: [attachment(1, { id: '1' })] }), refused('INVALID_UUID', 'experience.attachments.0.id'));
add('attachment of another type', v2(timedEvent(), { attachments: [attachment(1, { mime: 'image/gif' })] }), INPUT('experience.attachments.0.mime'));
add('attachment with a content member', v2(timedEvent(), { attachments: [{ ...attachment(1), data: 'AAAA' }] }), INPUT('experience.attachments.0'));
add('two attachments with one id', v2(timedEvent(), { attachments: [attachment(1), attachment(1, { name: '另一个' })] }), INPUT('experience.attachments'));
add('attachments checked after related entries', v2(timedEvent(), { related: [related(1, { role: 'x' })], attachments: [attachment(1, { mime: 'x' })] }), INPUT('experience.related.0.role'));
add('attachments checked before reminders', v2(timedEvent(), { attachments: [attachment(1, { mime: 'x' })], reminders: { channel: 'x', rules: [] } }), INPUT('experience.attachments.0.mime'));

// Reminder sets.
add('reminder set of one relative rule', withRule(relativeRule()));
add('reminder set not an object', v2(timedEvent(), { reminders: [] }), INPUT('experience.reminders'));
add('unknown reminder channel in the set', v2(timedEvent(), reminders([], 'push')), INPUT('experience.reminders.channel'));
add('reminder rules not a list', v2(timedEvent(), { reminders: { channel: 'local', rules: {} } }), INPUT('experience.reminders.rules'));
add('two rules with one id', v2(timedEvent(), reminders([relativeRule(1), relativeRule(1, { offsetMinutes: -60 })])), INPUT('experience.reminders.rules'));
add('set channel unlike the record', v2(change(timedEvent(), 'reminderChannel', 'google'), reminders([relativeRule()])), INPUT('experience.reminders'));
add('set beside reminderMinutes', v2(change(timedEvent(), 'reminderMinutes', 10), reminders([relativeRule()])), INPUT('experience.reminders'));
const googleEvent = () => change(timedEvent(), 'reminderChannel', 'google');
add('Google set of five rules', v2(googleEvent(), reminders(list(5, (n) => relativeRule(n, { offsetMinutes: -n })), 'google')));
add('Google set of six rules', v2(googleEvent(), reminders(list(6, (n) => relativeRule(n, { offsetMinutes: -n })), 'google')), INPUT('experience.reminders.channel'));
add('Google set on an all-day event', v2(change(allDayEvent(), 'reminderChannel', 'google'), reminders([relativeRule()], 'google')), INPUT('experience.reminders.channel'));
add('Google set with a rule after the start', v2(googleEvent(), reminders([relativeRule(1, { offsetMinutes: 5 })], 'google')), INPUT('experience.reminders.channel'));
add('Google set with a repeating rule', v2(googleEvent(), reminders([relativeRule(1, { repeat: { everyMinutes: 5, count: 2 } })], 'google')), INPUT('experience.reminders.channel'));
add('Google set with a scheduled rule', v2(googleEvent(), reminders([scheduledRule()], 'google')), INPUT('experience.reminders.channel'));

// Reminder rules common members.
add('rule with a member of neither kind', withRule({ ...relativeRule(), colour: 'red' }), INPUT('experience.reminders.rules.0'));
add('relative rule with a scheduled member', withRule({ ...relativeRule(), interval: 1 }), INPUT('experience.reminders.rules.0'));
add('scheduled rule with a relative member', withRule({ ...scheduledRule(), repeat: null }), INPUT('experience.reminders.rules.0'));
add('rule id no UUID', withRule(relativeRule(1, { id: 'r1' })), refused('INVALID_UUID', 'experience.reminders.rules.0.id'));
add('rule generation 0', withRule(relativeRule(1, { generation: 0 })), INPUT('experience.reminders.rules.0.generation'));
add('rule generation 2^53', withRule(relativeRule(1, { generation: 9007199254740992 })), INPUT('experience.reminders.rules.0.generation'));
add('rule in an unknown zone', withRule(relativeRule(1, { timeZone: 'Asia/Beijing' })), refused('INVALID_TIME_ZONE', 'experience.reminders.rules.0.timeZone'));
add('rule choosing the first reading', withRule(relativeRule(1, { ambiguousTime: 'first' })), INPUT('experience.reminders.rules.0.ambiguousTime'));
add('rule shifting a missing time', withRule(relativeRule(1, { nonexistentTime: 'shift' })), INPUT('experience.reminders.rules.0.nonexistentTime'));
add('rule of an unknown kind', withRule({ ...relativeRule(), kind: 'absolute' }), INPUT('experience.reminders.rules.0.kind'));
add('second rule refused under its index', v2(timedEvent(), reminders([relativeRule(1), relativeRule(2, { dateTime: '9:00' })])), INPUT('experience.reminders.rules.1.dateTime'));

// Relative rules.
add('relative rule without a schedule', withRule(relativeRule(), openTask()), INPUT('experience.reminders.rules.0'));
add('relative rule at 9:00', withRule(relativeRule(1, { dateTime: '9:00' })), INPUT('experience.reminders.rules.0.dateTime'));
add('relative rule at 24:00', withRule(relativeRule(1, { dateTime: '24:00' })), INPUT('experience.reminders.rules.0.dateTime'));
add('relative rule at 23:60', withRule(relativeRule(1, { dateTime: '23:60' })), INPUT('experience.reminders.rules.0.dateTime'));
add('relative rule at 23:59 on an all-day event', withRule(relativeRule(1, { dateTime: '23:59' }), allDayEvent()));
add('relative rule offset as text', withRule(relativeRule(1, { offsetMinutes: '-30' })), INPUT('experience.reminders.rules.0.offsetMinutes'));
add('repeat not an object', withRule(relativeRule(1, { repeat: 5 })), INPUT('experience.reminders.rules.0.repeat'));
add('repeat with another member', withRule(relativeRule(1, { repeat: { everyMinutes: 5, count: 2, until: 3 } })), INPUT('experience.reminders.rules.0.repeat'));

// Scheduled rules.
add('scheduled rule on a task without schedule', withScheduled({}, openTask()));
add('scheduled rule with seconds', withScheduled({ startLocal: '2026-03-10T08:00:30' }));
add('scheduled start too short', withScheduled({ startLocal: '2026-03-10' }), INPUT('experience.reminders.rules.0.startLocal'));
add('scheduled start with a fraction', withScheduled({ startLocal: '2026-03-10T08:00:00.5' }), INPUT('experience.reminders.rules.0.startLocal'));
add('scheduled start on 30 February', withScheduled({ startLocal: '2026-02-30T08:00' }), refused('INVALID_INSTANT', 'localDateTime'));
add('scheduled start at 24:00', withScheduled({ startLocal: '2026-03-10T24:00' }), refused('INVALID_INSTANT', 'localDateTime'));
add('scheduled start with an offset', withScheduled({ startLocal: '2026-03-10T08:00Z' }), refused('INVALID_INSTANT', 'localDateTime'));
add('scheduled start before year 0001 in Shanghai', withScheduled({ startLocal: '0001-01-01T00:00', timeZone: 'Asia/Shanghai' }), refused('INVALID_INSTANT', 'localDateTime'));
add('scheduled start at the first minute of 0001 in London', withScheduled({ startLocal: '0001-01-01T00:00', timeZone: 'Europe/London' }));
add('scheduled start at the first minute of 0001 in New York', withScheduled({ startLocal: '0001-01-01T00:00', timeZone: 'America/New_York' }));
add('scheduled start after year 9999 in New York', withScheduled({ startLocal: '9999-12-31T23:59', timeZone: 'America/New_York' }), refused('INVALID_INSTANT', 'localDateTime'));
add('scheduled start in a gap', withScheduled({ startLocal: '2026-03-29T02:30' }));
add('scheduled start in a fold, later reading', withScheduled({ startLocal: '2026-10-25T02:30', ambiguousTime: 'later' }));
add('unknown scheduled frequency', withScheduled({ frequency: 'yearly' }), INPUT('experience.reminders.rules.0.frequency'));
add('end not an object', withScheduled({ end: 'never' }), INPUT('experience.reminders.rules.0.end'));
add('end of an unknown kind', withScheduled({ end: { kind: 'never' } }), INPUT('experience.reminders.rules.0.end.kind'));
add('count end with a date', withScheduled({ end: { kind: 'count', count: 1, date: '2026-03-11' } }), INPUT('experience.reminders.rules.0.end'));
add('until end with a count', withScheduled({ end: { kind: 'until', count: 1, date: '2026-03-11' } }), INPUT('experience.reminders.rules.0.end'));
add('end with another member', withScheduled({ end: { kind: 'count', count: 1, every: 2 } }), INPUT('experience.reminders.rules.0.end'));
add('until a bad date', withScheduled({ end: { kind: 'until', date: '2026-03-32' } }), refused('INVALID_DATE', 'experience.reminders.rules.0.end.date'));
add('until the day before the start', withScheduled({ end: { kind: 'until', date: '2026-03-09' } }), INPUT('experience.reminders.rules.0.end.date'));
add('until the start date', withScheduled({ end: { kind: 'until', date: '2026-03-10' } }));
add('until 366 days after the start', withScheduled({ end: { kind: 'until', date: '2027-03-11' } }));
add('until 367 days after the start', withScheduled({ end: { kind: 'until', date: '2027-03-12' } }), INPUT('experience.reminders.rules.0.end.date'));
add('once with interval 2', withScheduled({ frequency: 'once', interval: 2, end: { kind: 'count', count: 1 } }), INPUT('experience.reminders.rules.0'));
add('once with two firings', withScheduled({ frequency: 'once', end: { kind: 'count', count: 2 } }), INPUT('experience.reminders.rules.0'));
add('once until a date', withScheduled({ frequency: 'once', end: { kind: 'until', date: '2026-03-10' } }), INPUT('experience.reminders.rules.0'));
add('once', withScheduled({ frequency: 'once', end: { kind: 'count', count: 1 } }));
const elapsed = (startLocal, until, interval = 5, changes = {}) =>
  withScheduled({ startLocal, frequency: 'elapsed', interval, end: { kind: 'until', date: until }, ...changes });
add('every 5 minutes from midnight to the end of the next day', elapsed('2026-03-10T00:00', '2026-03-11'), INPUT('experience.reminders.rules.0.end'));
add('every 5 minutes for 30 h 25 min: 365 firings', elapsed('2026-03-09T17:35', '2026-03-10'));
add('every 5 minutes for 30 h 30 min: 366 firings', elapsed('2026-03-09T17:30', '2026-03-10'), INPUT('experience.reminders.rules.0.end'));
add('every 5 minutes up to a 25-hour day: 365 firings', elapsed('2026-10-24T18:35', '2026-10-25'));
add('every 5 minutes up to a 25-hour day: 366 firings', elapsed('2026-10-24T18:30', '2026-10-25'), INPUT('experience.reminders.rules.0.end'));
add('every 5 minutes up to a 23-hour day: 365 firings', elapsed('2026-03-28T16:35', '2026-03-29'));
add('every 5 minutes up to a 23-hour day: 366 firings', elapsed('2026-03-28T16:30', '2026-03-29'), INPUT('experience.reminders.rules.0.end'));
add('every 5 minutes from a gap is not counted', elapsed('2026-03-29T02:30', '2026-03-30'));
add('every 5 minutes from after the gap', elapsed('2026-03-29T03:30', '2026-03-30'), INPUT('experience.reminders.rules.0.end'));
add('every day for a year: 365 firings', elapsed('2026-01-01T00:00', '2026-12-31', 1440));
const lastDays = (until) => withScheduled({ startLocal: '9999-12-30T00:00', timeZone: 'UTC', frequency: 'elapsed', interval: 10080, end: { kind: 'until', date: until } });
add('elapsed rule ending on the last day of 9999, whose end cannot be written', lastDays('9999-12-31'), INPUT('experience.reminders.rules.0.end'));
add('elapsed rule ending on the day before the last of 9999', lastDays('9999-12-30'));
add('every day for a year and a day: 366 firings', elapsed('2026-01-01T00:00', '2027-01-01', 1440), INPUT('experience.reminders.rules.0.end'));

// Planning.
add('planning on a timed event with buffers', v2(timedEvent(), { planning: planning({ bufferBeforeMinutes: 15, bufferAfterMinutes: 1440, actual: [effort(1), effort(2)] }) }));
add('planning with nulls', v2(datedTask(), { planning: planning({ estimatedMinutes: null, energy: null }) }));
add('planning buffer on a dated task', v2(datedTask(), { planning: planning({ bufferBeforeMinutes: 10 }) }), INPUT('experience.planning'));
add('planning with another member', v2(timedEvent(), { planning: { ...planning(), priority: 1 } }), INPUT('experience.planning'));
add('unknown energy', v2(timedEvent(), { planning: planning({ energy: 'max' }) }), INPUT('experience.planning.energy'));
add('buffer missing', v2(timedEvent(), { planning: change(planning(), 'bufferAfterMinutes', REMOVE) }), INPUT('experience.planning.bufferAfterMinutes'));
add('buffers checked before the schedule rule', v2(datedTask(), { planning: planning({ bufferBeforeMinutes: 10, bufferAfterMinutes: -1 }) }), INPUT('experience.planning.bufferAfterMinutes'));
add('buffer rule checked before efforts', v2(datedTask(), { planning: planning({ bufferBeforeMinutes: 10, actual: 'x' }) }), INPUT('experience.planning'));
add('effort on a bad date', v2(timedEvent(), { planning: planning({ actual: [effort(1, { date: '2026-02-29' })] }) }), refused('INVALID_DATE', 'experience.planning.actual.0.date'));
add('effort id no UUID', v2(timedEvent(), { planning: planning({ actual: [effort(1, { id: 'e' })] }) }), refused('INVALID_UUID', 'experience.planning.actual.0.id'));
add('two efforts with one id', v2(timedEvent(), { planning: planning({ actual: [effort(1), effort(1, { minutes: 5 })] }) }), INPUT('experience.planning.actual'));
add('effort with another member', v2(timedEvent(), { planning: planning({ actual: [{ ...effort(1), note: '' }] }) }), INPUT('experience.planning.actual.0'));

// Travel.
add('travel on a timed event', v2(timedEvent(), { travel: travel({ checklist: [item(1), item(2, { completed: true, text: '' })] }) }));
add('travel on a timed task', v2(change(openTask(), 'schedule', timedEvent().schedule), { travel: travel() }), INPUT('experience.travel'));
add('travel on an all-day event', v2(allDayEvent(), { travel: travel() }), INPUT('experience.travel'));
add('travel not an object', v2(timedEvent(), { travel: 'Paris' }), INPUT('experience.travel'));
add('travel kind checked before the object', v2(allDayEvent(), { travel: 'Paris' }), INPUT('experience.travel'));
add('origin with another member', v2(timedEvent(), { travel: travel({ origin: { ...place(), city: 'x' } }) }), INPUT('experience.travel.origin'));
add('destination in an unknown zone', v2(timedEvent(), { travel: travel({ destination: place({ timeZone: 'Europe/Lutetia' }) }) }), refused('INVALID_TIME_ZONE', 'experience.travel.destination.timeZone'));
add('checklist checked before the places', v2(timedEvent(), { travel: travel({ origin: null, checklist: [item(1, { completed: 'no' })] }) }), INPUT('experience.travel.checklist.0.completed'));
add('checklist item completed checked before its id', v2(timedEvent(), { travel: travel({ checklist: [item(1, { id: 'x', completed: 1 })] }) }), INPUT('experience.travel.checklist.0.completed'));
add('checklist item id no UUID', v2(timedEvent(), { travel: travel({ checklist: [item(1, { id: 'x' })] }) }), refused('INVALID_UUID', 'experience.travel.checklist.0.id'));
add('two checklist items with one id', v2(timedEvent(), { travel: travel({ checklist: [item(1), item(1)] }) }), INPUT('experience.travel.checklist'));
add('origin null', v2(timedEvent(), { travel: travel({ origin: null }) }), INPUT('experience.travel.origin'));

// Lunar milestones.
add('lunar milestone', v2(dayMilestone(), { lunar: lunar() }));
add('lunar milestone of two days', v2(change(dayMilestone(), 'schedule.endDateExclusive', '2026-05-03'), { lunar: lunar() }), INPUT('experience.lunar'));
add('lunar milestone with a recurrence', v2({ ...dayMilestone(), recurrence: { frequency: 'monthly', interval: 1, count: null, until: null } }, { lunar: lunar() }), INPUT('experience.lunar'));
add('lunar milestone projected to Google', v2(change(dayMilestone(), 'google.enabled', true), { lunar: lunar() }), INPUT('experience.lunar'));
add('lunar data on an event', v2(change(allDayEvent(), 'schedule.endDateExclusive', '2026-05-02'), { lunar: lunar() }), INPUT('experience.lunar'));
add('lunar data on a dated milestone', v2(change(dayMilestone(), 'schedule', { kind: 'date', date: '2026-05-01' }), { lunar: lunar() }), INPUT('experience.lunar'));
add('lunar milestone with another member', v2(dayMilestone(), { lunar: { ...lunar(), year: 2026 } }), INPUT('experience.lunar'));
add('unknown leap policy', v2(dayMilestone(), { lunar: lunar({ leapPolicy: 'none' }) }), INPUT('experience.lunar.leapPolicy'));
add('unknown missing-day policy', v2(dayMilestone(), { lunar: lunar({ missingDay: 'next' }) }), INPUT('experience.lunar.missingDay'));
add('lunar zone unknown', v2(dayMilestone(), { lunar: lunar({ timeZone: 'China/Beijing' }) }), refused('INVALID_TIME_ZONE', 'experience.lunar.timeZone'));
add('lunar checked last', v2(dayMilestone(), { lunar: lunar({ month: 0 }), planning: planning({ energy: 'x' }) }), INPUT('experience.planning.energy'));

// Every limit at its value and one past it (and below its least value where it has one).
function limit(name, make, least, most, refusal) {
  add(`limit: ${name} ${most}`, make(most));
  add(`limit: ${name} ${most + 1}`, make(most + 1), refusal);
  if (least !== null) {
    add(`limit: ${name} ${least}`, make(least));
    add(`limit: ${name} ${least - 1}`, make(least - 1), refusal);
  }
}
const texts = (n) => list(n, (index) => `t${index}`);
limit('title code points', (n) => change(timedEvent(), 'title', astral(n)), null, 200, INPUT('title'));
limit('body code points', (n) => change(timedEvent(), 'body', 'a'.repeat(n)), null, 100000, INPUT('body'));
limit('location code points', (n) => change(timedEvent(), 'location', astral(n)), null, 300, INPUT('location'));
limit('tag count', (n) => change(timedEvent(), 'tags', texts(n)), null, 20, INPUT('tags'));
limit('tag code points', (n) => change(timedEvent(), 'tags', [` ${astral(n)} `]), 1, 40, INPUT('tags'));
limit('link count', (n) => change(timedEvent(), 'links', list(n, (index) => `https://example.com/${index}`)), null, 10, INPUT('links'));
limit('link code points', (n) => change(timedEvent(), 'links', [`https://example.com/${'a'.repeat(n - 20)}`]), null, 2048, INPUT('links'));
limit('reminderMinutes', (n) => change(timedEvent(), 'reminderMinutes', n), 0, 40320, INPUT('reminderMinutes'));
limit('recurrence interval', (n) => change(timedEvent(), 'recurrence', { ...weekly, interval: n }), 1, 30, refused('INVALID_RECURRENCE', 'recurrence.interval'));
limit('recurrence count', (n) => change(timedEvent(), 'recurrence', { ...weekly, count: n }), 1, 365, refused('INVALID_RECURRENCE', 'recurrence.count'));
limit('related entries', (n) => v2(timedEvent(), { related: list(n, (index) => related(index)) }), null, 50, INPUT('experience.related'));
limit('occurrenceKey code points', (n) => v2(timedEvent(), { related: [related(1, { occurrenceKey: astral(n), seriesId: uuid(8) })] }), 1, 500, INPUT('experience.related.0.occurrenceKey'));
limit('attachments', (n) => v2(timedEvent(), { attachments: list(n, (index) => attachment(index)) }), null, 10, INPUT('experience.attachments'));
limit('attachment bytes', (n) => v2(timedEvent(), { attachments: [attachment(1, { bytes: n })] }), 0, 10485760, INPUT('experience.attachments.0.bytes'));
limit('attachment name code points', (n) => v2(timedEvent(), { attachments: [attachment(1, { name: astral(n) })] }), null, 200, INPUT('experience.attachments.0.name'));
limit('reminder rules', (n) => v2(timedEvent(), reminders(list(n, (index) => relativeRule(index)))), null, 16, INPUT('experience.reminders.rules'));
limit('rule generation', (n) => withRule(relativeRule(1, { generation: n })), 1, 9007199254740991, INPUT('experience.reminders.rules.0.generation'));
limit('relative offset', (n) => withRule(relativeRule(1, { offsetMinutes: n })), -40320, 40320, INPUT('experience.reminders.rules.0.offsetMinutes'));
limit('repeat every', (n) => withRule(relativeRule(1, { repeat: { everyMinutes: n, count: 2 } })), 5, 10080, INPUT('experience.reminders.rules.0.repeat.everyMinutes'));
limit('repeat count', (n) => withRule(relativeRule(1, { repeat: { everyMinutes: 5, count: n } })), 2, 24, INPUT('experience.reminders.rules.0.repeat.count'));
limit('elapsed interval', (n) => withScheduled({ frequency: 'elapsed', interval: n }), 5, 10080, INPUT('experience.reminders.rules.0.interval'));
limit('weekly interval', (n) => withScheduled({ frequency: 'weekly', interval: n }), 1, 30, INPUT('experience.reminders.rules.0.interval'));
limit('end count', (n) => withScheduled({ end: { kind: 'count', count: n } }), 1, 365, INPUT('experience.reminders.rules.0.end.count'));
limit('estimated minutes', (n) => v2(timedEvent(), { planning: planning({ estimatedMinutes: n }) }), 5, 10080, INPUT('experience.planning.estimatedMinutes'));
limit('buffer before', (n) => v2(timedEvent(), { planning: planning({ bufferBeforeMinutes: n }) }), 0, 1440, INPUT('experience.planning.bufferBeforeMinutes'));
limit('efforts', (n) => v2(timedEvent(), { planning: planning({ actual: list(n, (index) => effort(index)) }) }), null, 365, INPUT('experience.planning.actual'));
limit('effort minutes', (n) => v2(timedEvent(), { planning: planning({ actual: [effort(1, { minutes: n })] }) }), 1, 1440, INPUT('experience.planning.actual.0.minutes'));
limit('checklist items', (n) => v2(timedEvent(), { travel: travel({ checklist: list(n, (index) => item(index)) }) }), null, 100, INPUT('experience.travel.checklist'));
limit('checklist text code points', (n) => v2(timedEvent(), { travel: travel({ checklist: [item(1, { text: astral(n) })] }) }), null, 500, INPUT('experience.travel.checklist.0.text'));
limit('origin label code points', (n) => v2(timedEvent(), { travel: travel({ origin: place({ label: astral(n) }) }) }), null, 200, INPUT('experience.travel.origin.label'));
limit('lunar month', (n) => v2(dayMilestone(), { lunar: lunar({ month: n }) }), 1, 12, INPUT('experience.lunar.month'));
limit('lunar day', (n) => v2(dayMilestone(), { lunar: lunar({ day: n }) }), 1, 30, INPUT('experience.lunar.day'));

// Rules the cases above leave out.
add('schemaVersion written 2.0', { ...v2(timedEvent()), schemaVersion: float('2.0') });
add('reminderMinutes on a date schedule', change(datedTask(), 'reminderMinutes', 30));
add('link with a tab inside, which URL parsing drops', change(timedEvent(), 'links', ['https://exa\tmple.com/']));
add('link after a control character, which URL parsing drops', change(timedEvent(), 'links', ['\u0001https://example.com/']));
add('link with backslashes for slashes', change(timedEvent(), 'links', ['https:\\\\example.com\\a']));
add('link with an upper-case scheme and host', change(timedEvent(), 'links', ['HTTPS://EXAMPLE.COM/A']));
add('link with a shortened IPv4 host', change(timedEvent(), 'links', ['https://0x7f.1/']));
add('link with a port past 65535', change(timedEvent(), 'links', ['https://example.com:65536/']), refused('INVALID_URL', 'links'));
add('link with a space in its host', change(timedEvent(), 'links', ['https://exa mple.com/']), refused('INVALID_URL', 'links'));
add('experience without travel', change(v2(timedEvent()), 'experience.travel', REMOVE), INPUT('experience.travel'));
add('experience without lunar', change(v2(timedEvent()), 'experience.lunar', REMOVE), INPUT('experience.lunar'));
add('related not a list', v2(timedEvent(), { related: related(1) }), INPUT('experience.related'));
add('related entry null', v2(timedEvent(), { related: [null] }), INPUT('experience.related.0'));
add('occurrenceKey of spaces only is not trimmed', v2(timedEvent(), { related: [related(1, { occurrenceKey: '   ', seriesId: uuid(8) })] }));
add('occurrenceKey a number', v2(timedEvent(), { related: [related(1, { occurrenceKey: 5, seriesId: uuid(8) })] }), INPUT('experience.related.0.occurrenceKey'));
add('attachments not a list', v2(timedEvent(), { attachments: attachment(1) }), INPUT('experience.attachments'));
add('attachment with an empty name', v2(timedEvent(), { attachments: [attachment(1, { name: '' })] }));
add('attachment bytes 1.5', v2(timedEvent(), { attachments: [attachment(1, { bytes: 1.5 })] }), INPUT('experience.attachments.0.bytes'));
add('Google set with a rule at the start', v2(googleEvent(), reminders([relativeRule(1, { offsetMinutes: 0 })], 'google')));
add('efforts not a list', v2(timedEvent(), { planning: planning({ actual: effort(1) }) }), INPUT('experience.planning.actual'));
add('travel places with empty labels', v2(timedEvent(), { travel: travel({ origin: place({ label: '' }), destination: place({ label: '' }) }) }));
add('destination missing', v2(timedEvent(), { travel: change(travel(), 'destination', REMOVE) }), INPUT('experience.travel.destination'));
add('lunar milestone in the leap month, last day when missing', v2(dayMilestone(), { lunar: lunar({ leapPolicy: 'both', missingDay: 'lastDay', day: 30 }) }));

// The first failing rule decides: each rule broken together with one checked after it.
const first = (name, record, refusal) => add(`first: ${name}`, record, refusal);
first('the object rule before schemaVersion', { ...timedEvent(), schemaVersion: 9, colour: 1 }, INPUT('record'));
first('schemaVersion before kind', { ...timedEvent(), schemaVersion: 3, kind: 'x' }, INPUT('schemaVersion'));
first('kind before schedule', { ...timedEvent(), kind: 'x', schedule: 'x' }, INPUT('kind'));
first('schedule before status', { ...timedEvent(), schedule: 'x', status: 'x' }, INPUT('schedule'));
first('the schedule kind of the record kind before status', { ...timedEvent(), schedule: { kind: 'none' }, status: 'x' }, INPUT('schedule.kind'));
first('timed start before end and zone', { ...timedEvent(), schedule: { kind: 'timed', start: 'x', end: 'y', timeZone: 'z' } }, refused('INVALID_INSTANT', 'schedule.start'));
first('timed range before zone', change(change(timedEvent(), 'schedule.end', '2026-03-10T08:00:00Z'), 'schedule.timeZone', 'x'), refused('INVALID_TIME_RANGE', 'schedule.end'));
first('all-day start before end', { ...allDayEvent(), schedule: { kind: 'allDay', startDate: 'x', endDateExclusive: 'y' } }, refused('INVALID_DATE', 'schedule.startDate'));
first('status before tags', { ...timedEvent(), status: 'x', tags: 'x' }, INPUT('status'));
first('the tag list before the link list', { ...timedEvent(), tags: 'x', links: 'x' }, INPUT('tags'));
first('links before google', { ...timedEvent(), links: ['ftp://example.com/'], google: 1 }, refused('INVALID_URL', 'links'));
first('google.enabled before includeBody', change(change(timedEvent(), 'google.enabled', 'x'), 'google.includeBody', 'y'), INPUT('google.enabled'));
first('google before reminderChannel', { ...timedEvent(), google: 1, reminderChannel: 'x' }, INPUT('google'));
first('reminderChannel before reminderMinutes', { ...timedEvent(), reminderChannel: 'x', reminderMinutes: -1 }, INPUT('reminderChannel'));
first('reminderMinutes before createdAt', { ...timedEvent(), reminderMinutes: -1, createdAt: 'x' }, INPUT('reminderMinutes'));
first('updatedAt before deletedAt', { ...timedEvent(), updatedAt: 'x', deletedAt: 'y' }, refused('INVALID_INSTANT', 'updatedAt'));
first('deletedAt before id', { ...timedEvent(), deletedAt: 'y', id: 'x' }, refused('INVALID_INSTANT', 'deletedAt'));
first('title before body', { ...timedEvent(), title: '', body: null }, INPUT('title'));
first('body before priority', { ...timedEvent(), body: null, priority: 'x' }, INPUT('body'));
first('priority before recurrence', { ...timedEvent(), priority: 'x', recurrence: 'x' }, INPUT('priority'));
first('recurrence before location', { ...timedEvent(), recurrence: 'x', location: 3 }, INPUT('recurrence'));
first('recurrence frequency before interval', change(timedEvent(), 'recurrence', { ...weekly, frequency: 'x', interval: 0 }), INPUT('recurrence.frequency'));
first('recurrence interval before count', change(timedEvent(), 'recurrence', { ...weekly, interval: 0, count: 0 }), refused('INVALID_RECURRENCE', 'recurrence.interval'));
first('recurrence count before until', change(timedEvent(), 'recurrence', { ...weekly, count: 0, until: 'x' }), refused('INVALID_RECURRENCE', 'recurrence.count'));
first('the until date before count and until together', change(timedEvent(), 'recurrence', { ...weekly, count: 3, until: '2026-02-30' }), refused('INVALID_DATE', 'recurrence.until'));
first('related before seriesId', v2(timedEvent(), { related: 'x', seriesId: 'x' }), INPUT('experience.related'));
first('seriesId before attachments', v2(timedEvent(), { seriesId: 'x', attachments: 'x' }), refused('INVALID_UUID', 'experience.seriesId'));
first('reminders before planning', v2(timedEvent(), { reminders: [], planning: 'x' }), INPUT('experience.reminders'));
first('planning before travel', v2(timedEvent(), { planning: 'x', travel: 'x' }), INPUT('experience.planning'));
first('travel before lunar', v2(dayMilestone(), { travel: travel(), lunar: 'x' }), INPUT('experience.travel'));
first('related recordId before role', v2(timedEvent(), { related: [related(1, { recordId: 'x', role: 'x' })] }), refused('INVALID_UUID', 'experience.related.0.recordId'));
first('related role before sourceKey', v2(timedEvent(), { related: [related(1, { role: 'x', sourceKey: 'x' })] }), INPUT('experience.related.0.role'));
first('related sourceKey before occurrenceKey', v2(timedEvent(), { related: [related(1, { sourceKey: 'x', occurrenceKey: '' })] }), refused('INVALID_UUID', 'experience.related.0.sourceKey'));
first('related occurrenceKey before seriesId', v2(timedEvent(), { related: [related(1, { occurrenceKey: '', seriesId: 'x' })] }), INPUT('experience.related.0.occurrenceKey'));
first('related entries before their distinctness', v2(timedEvent(), { related: [related(1), related(1), related(2, { role: 'x' })] }), INPUT('experience.related.2.role'));
first('attachment sha256 before id', v2(timedEvent(), { attachments: [attachment(1, { sha256: 'x', id: 'x' })] }), INPUT('experience.attachments.0.sha256'));
first('attachment id before name', v2(timedEvent(), { attachments: [attachment(1, { id: 'x', name: 1 })] }), refused('INVALID_UUID', 'experience.attachments.0.id'));
first('attachment name before mime', v2(timedEvent(), { attachments: [attachment(1, { name: 1, mime: 'x' })] }), INPUT('experience.attachments.0.name'));
first('attachment mime before bytes', v2(timedEvent(), { attachments: [attachment(1, { mime: 'x', bytes: -1 })] }), INPUT('experience.attachments.0.mime'));
first('set channel before rules', v2(timedEvent(), { reminders: { channel: 'x', rules: 'x' } }), INPUT('experience.reminders.channel'));
first('rule ids before the record members', v2(change(timedEvent(), 'reminderMinutes', 10), reminders([relativeRule(1), relativeRule(1)])), INPUT('experience.reminders.rules'));
first('rule members before id', withRule({ ...relativeRule(1, { id: 'x' }), colour: 1 }), INPUT('experience.reminders.rules.0'));
first('rule id before generation', withRule(relativeRule(1, { id: 'x', generation: 0 })), refused('INVALID_UUID', 'experience.reminders.rules.0.id'));
first('rule generation before zone', withRule(relativeRule(1, { generation: 0, timeZone: 'x' })), INPUT('experience.reminders.rules.0.generation'));
first('rule zone before ambiguousTime', withRule(relativeRule(1, { timeZone: 'x', ambiguousTime: 'x' })), refused('INVALID_TIME_ZONE', 'experience.reminders.rules.0.timeZone'));
first('rule ambiguousTime before nonexistentTime', withRule(relativeRule(1, { ambiguousTime: 'x', nonexistentTime: 'x' })), INPUT('experience.reminders.rules.0.ambiguousTime'));
first('rule nonexistentTime before kind', withRule(relativeRule(1, { nonexistentTime: 'x', kind: 'x' })), INPUT('experience.reminders.rules.0.nonexistentTime'));
first('relative rule schedule before dateTime', withRule(relativeRule(1, { dateTime: 'x' }), openTask()), INPUT('experience.reminders.rules.0'));
first('relative rule dateTime before offset', withRule(relativeRule(1, { dateTime: 'x', offsetMinutes: 'x' })), INPUT('experience.reminders.rules.0.dateTime'));
first('relative rule offset before repeat', withRule(relativeRule(1, { offsetMinutes: 'x', repeat: 'x' })), INPUT('experience.reminders.rules.0.offsetMinutes'));
first('repeat everyMinutes before count', withRule(relativeRule(1, { repeat: { everyMinutes: 1, count: 1 } })), INPUT('experience.reminders.rules.0.repeat.everyMinutes'));
first('scheduled start length before frequency', withScheduled({ startLocal: 'x', frequency: 'x' }), INPUT('experience.reminders.rules.0.startLocal'));
first('scheduled start reading before frequency', withScheduled({ startLocal: '2026-02-30T08:00', frequency: 'x' }), refused('INVALID_INSTANT', 'localDateTime'));
first('scheduled frequency before interval', withScheduled({ frequency: 'x', interval: 0 }), INPUT('experience.reminders.rules.0.frequency'));
first('scheduled interval before end', withScheduled({ interval: 0, end: 'x' }), INPUT('experience.reminders.rules.0.interval'));
first('end count before the once rule', withScheduled({ frequency: 'once', end: { kind: 'count', count: 0 } }), INPUT('experience.reminders.rules.0.end.count'));
first('until range before the once rule', withScheduled({ frequency: 'once', end: { kind: 'until', date: '2026-03-09' } }), INPUT('experience.reminders.rules.0.end.date'));
first('planning estimate before energy', v2(timedEvent(), { planning: planning({ estimatedMinutes: 1, energy: 'x' }) }), INPUT('experience.planning.estimatedMinutes'));
first('planning energy before buffers', v2(timedEvent(), { planning: planning({ energy: 'x', bufferBeforeMinutes: -1 }) }), INPUT('experience.planning.energy'));
first('effort id before date', v2(timedEvent(), { planning: planning({ actual: [effort(1, { id: 'x', date: 'x' })] }) }), refused('INVALID_UUID', 'experience.planning.actual.0.id'));
first('effort date before minutes', v2(timedEvent(), { planning: planning({ actual: [effort(1, { date: 'x', minutes: 0 })] }) }), refused('INVALID_DATE', 'experience.planning.actual.0.date'));
first('checklist item id before text', v2(timedEvent(), { travel: travel({ checklist: [item(1, { id: 'x', text: 1 })] }) }), refused('INVALID_UUID', 'experience.travel.checklist.0.id'));
first('origin before destination', v2(timedEvent(), { travel: travel({ origin: place({ label: 1 }), destination: place({ timeZone: 'x' }) }) }), INPUT('experience.travel.origin.label'));
first('place label before zone', v2(timedEvent(), { travel: travel({ origin: place({ label: 1, timeZone: 'x' }) }) }), INPUT('experience.travel.origin.label'));
first('lunar month before day', v2(dayMilestone(), { lunar: lunar({ month: 0, day: 0 }) }), INPUT('experience.lunar.month'));
first('lunar day before leap policy', v2(dayMilestone(), { lunar: lunar({ day: 0, leapPolicy: 'x' }) }), INPUT('experience.lunar.day'));
first('lunar leap policy before missing day', v2(dayMilestone(), { lunar: lunar({ leapPolicy: 'x', missingDay: 'x' }) }), INPUT('experience.lunar.leapPolicy'));
first('lunar missing day before zone', v2(dayMilestone(), { lunar: lunar({ missingDay: 'x', timeZone: 'x' }) }), INPUT('experience.lunar.missingDay'));

const names = new Set();
for (const entry of cases) {
  if (names.has(entry.name)) throw new Error(`two cases named ${entry.name}`);
  names.add(entry.name);
}
const document = {
  about: 'Records with the refusal {code, field} the record rules give them, or null when they pass; written by tools/record-check-corpus/generate.mjs. A number written with a fraction (1.0) stands as written.',
  cases,
};
const text = `${JSON.stringify(document, null, 0).replace(/"@float ([^"]+)"/g, '$1').replace(/\},\{"name"/g, '},\n{"name"')}\n`;
if (!process.argv.includes('--check')) writeFileSync(target, text);
else if (readFileSync(target, 'utf8') !== text) {
  console.error(`${target} differs from what the generator writes`);
  process.exitCode = 1;
}
