// Records of version 1 and 2: validation into the normal form, and new records.
import { isBoolean, isIntegerInRange, isOneOf } from './checks';
import { DomainError } from '../errors/domainError';
import { emptyExperience, validateExperience } from './experience';
import type { Experience } from './experienceTypes';
import { validateInstant } from '../time/instant';
import { assertObjectKeys } from './objectKeys';
import type {
  GoogleProjection,
  Record,
  RecordKind,
  RecordPriority,
  RecordStatus,
  RecordV1,
  ReminderChannel,
  Schedule,
  ScheduleKind,
} from './recordTypes';
import { validateRecurrence } from './recurrence';
import { validateSchedule } from './schedule';
import { trimmedUserTextWithin, userTextWithin } from './userText';
import { validateUuid } from './uuid';
import { isWebLink } from './webLink';

export const RECORD_LIMITS = {
  title: 200,
  body: 100_000,
  location: 300,
  tags: 20,
  tagLength: 40,
  links: 10,
  linkLength: 2048,
  reminderMinutes: 40_320,
} as const;

const RECORD_MEMBERS = [
  'schemaVersion', 'id', 'kind', 'title', 'body', 'status', 'priority', 'tags', 'links', 'schedule',
  'recurrence', 'location', 'google', 'reminderMinutes', 'reminderChannel', 'deletedAt', 'createdAt', 'updatedAt',
  'experience',
] as const;
const GOOGLE_MEMBERS = ['enabled', 'includeBody', 'includeLocation'] as const;

const KINDS: readonly RecordKind[] = ['event', 'note', 'task', 'milestone'];
const STATUSES: readonly RecordStatus[] = ['active', 'completed', 'archived'];
const PRIORITIES: readonly RecordPriority[] = ['normal', 'high'];
const CHANNELS: readonly ReminderChannel[] = ['local', 'google'];

const ALLOWED_SCHEDULES: { readonly [kind in RecordKind]: readonly ScheduleKind[] } = {
  event: ['allDay', 'timed'],
  note: ['none', 'date'],
  task: ['none', 'date', 'timed'],
  milestone: ['date', 'allDay', 'timed'],
};

function validateTags(value: unknown[]): string[] {
  const tags = value.map((tag) => {
    const trimmed = trimmedUserTextWithin(tag, 1, RECORD_LIMITS.tagLength);
    if (trimmed === null) throw new DomainError('INVALID_INPUT', 'tags');
    return trimmed;
  });
  if (new Set(tags).size !== tags.length) throw new DomainError('INVALID_INPUT', 'tags');
  return tags;
}

function validateLinks(value: unknown[]): string[] {
  return value.map((link) => {
    const trimmed = trimmedUserTextWithin(link, 1, RECORD_LIMITS.linkLength);
    if (trimmed === null) throw new DomainError('INVALID_INPUT', 'links');
    if (!isWebLink(trimmed)) throw new DomainError('INVALID_URL', 'links');
    return trimmed;
  });
}

function validateGoogle(value: unknown, kind: RecordKind): GoogleProjection {
  const object = assertObjectKeys(value, GOOGLE_MEMBERS, 'google');
  const google = { enabled: object.enabled, includeBody: object.includeBody, includeLocation: object.includeLocation };
  for (const member of GOOGLE_MEMBERS) {
    if (!isBoolean(google[member])) throw new DomainError('INVALID_INPUT', `google.${member}`);
  }
  if (google.enabled === true && kind === 'note') throw new DomainError('INVALID_INPUT', 'google.enabled');
  return google as GoogleProjection;
}

function validateReminderChannel(value: unknown, kind: RecordKind, google: GoogleProjection, schedule: Schedule): ReminderChannel {
  if (!isOneOf(value, CHANNELS)) throw new DomainError('INVALID_INPUT', 'reminderChannel');
  if (value === 'google' && (kind === 'note' || !google.enabled || schedule.kind === 'none')) {
    throw new DomainError('INVALID_INPUT', 'reminderChannel');
  }
  return value;
}

function validateReminderMinutes(value: unknown, schedule: Schedule): number | null {
  if (value === null) return null;
  if (schedule.kind === 'none' || !isIntegerInRange(value, 0, RECORD_LIMITS.reminderMinutes)) {
    throw new DomainError('INVALID_INPUT', 'reminderMinutes');
  }
  return value;
}

function validateList(value: unknown, max: number, field: string): unknown[] {
  if (!Array.isArray(value) || value.length > max) throw new DomainError('INVALID_INPUT', field);
  return value;
}

/**
 * Validates a version 1 or 2 record and answers its normal form: id in lower case,
 * title, tags and links trimmed, instants canonical, members in model order. The
 * first failing rule decides the error; nothing is ever repaired.
 */
export function validateRecord(value: unknown): Record {
  const object = assertObjectKeys(value, RECORD_MEMBERS, 'record');
  const schemaVersion = object.schemaVersion;
  if (schemaVersion === 1 && 'experience' in object) throw new DomainError('INVALID_INPUT', 'record');
  if (schemaVersion !== 1 && schemaVersion !== 2) throw new DomainError('INVALID_INPUT', 'schemaVersion');

  const kind = object.kind;
  if (!isOneOf(kind, KINDS)) throw new DomainError('INVALID_INPUT', 'kind');
  const schedule = validateSchedule(object.schedule);
  if (!ALLOWED_SCHEDULES[kind].includes(schedule.kind)) throw new DomainError('INVALID_INPUT', 'schedule.kind');

  const status = object.status;
  if (!isOneOf(status, STATUSES) || (status === 'completed' && kind !== 'task')) {
    throw new DomainError('INVALID_INPUT', 'status');
  }

  const rawTags = validateList(object.tags, RECORD_LIMITS.tags, 'tags');
  const rawLinks = validateList(object.links, RECORD_LIMITS.links, 'links');
  const tags = validateTags(rawTags);
  const links = validateLinks(rawLinks);

  const google = validateGoogle(object.google, kind);
  const reminderChannel = validateReminderChannel(object.reminderChannel, kind, google, schedule);
  const reminderMinutes = validateReminderMinutes(object.reminderMinutes, schedule);

  const createdAt = validateInstant(object.createdAt, 'createdAt');
  const updatedAt = validateInstant(object.updatedAt, 'updatedAt');
  const deletedAt = object.deletedAt === null ? null : validateInstant(object.deletedAt, 'deletedAt');

  const id = validateUuid(object.id, 'id');
  const title = trimmedUserTextWithin(object.title, 1, RECORD_LIMITS.title);
  if (title === null) throw new DomainError('INVALID_INPUT', 'title');
  const body = userTextWithin(object.body, 0, RECORD_LIMITS.body);
  if (body === null) throw new DomainError('INVALID_INPUT', 'body');
  const priority = object.priority;
  if (!isOneOf(priority, PRIORITIES)) throw new DomainError('INVALID_INPUT', 'priority');
  const recurrence = validateRecurrence(object.recurrence, schedule);
  const location = userTextWithin(object.location, 0, RECORD_LIMITS.location);
  if (location === null) throw new DomainError('INVALID_INPUT', 'location');

  const record: RecordV1 = {
    schemaVersion: 1, id, kind, title, body, status, priority, tags, links, schedule, recurrence, location, google,
    reminderMinutes, reminderChannel, deletedAt, createdAt, updatedAt,
  };
  if (schemaVersion === 1) return record;
  return { ...record, schemaVersion: 2, experience: validateExperience(object.experience, record) };
}

/** The fields a new record is made from; `id`, `kind`, `title` and `schedule` are required. */
export type NewRecordFields = Pick<RecordV1, 'id' | 'kind' | 'title' | 'schedule'> &
  Partial<Omit<RecordV1, 'id' | 'kind' | 'title' | 'schedule'>>;

/** The members a new record starts with, before the given fields replace them. */
export function newRecordDefaults(kind: RecordKind, now: string): Omit<RecordV1, 'schemaVersion' | 'id' | 'kind' | 'title' | 'schedule'> {
  return {
    body: '',
    status: 'active',
    priority: 'normal',
    tags: [],
    links: [],
    recurrence: null,
    location: '',
    google: { enabled: kind === 'event', includeBody: false, includeLocation: false },
    reminderMinutes: null,
    reminderChannel: 'local',
    deletedAt: null,
    createdAt: now,
    updatedAt: now,
  };
}

/** A new version 1 record: the defaults, replaced by the given fields, then validated. */
export function createRecord(fields: NewRecordFields, now: string): Record {
  return validateRecord({ schemaVersion: 1, ...newRecordDefaults(fields.kind, now), ...fields });
}

/** The record as version 2: with the given experience, else its own copy, else the empty one; validated. */
export function toRecordV2(record: Record, experience?: Experience): Record {
  const chosen = experience ?? (record.schemaVersion === 2 ? record.experience : emptyExperience());
  return validateRecord({ ...record, schemaVersion: 2, experience: chosen });
}

/** The records Google projection considers: live, not a note, enabled and scheduled. */
export function isGoogleProjected(record: Record): boolean {
  return record.deletedAt === null && record.kind !== 'note' && record.google.enabled && record.schedule.kind !== 'none';
}
