// One Google event as the mirror holds it, and its check: identity, status and content, with the
// provider protocol's field rules. Members the mirror keeps beside these (etag, restrictions,
// capabilities, update time) are not read here and pass unchecked.
import { DomainError } from '../errors/domainError';
import { isJsonObject, type JsonObject } from '../record/objectKeys';
import { validateDate } from '../time/date';
import { validateInstant } from '../time/instant';
import { validateTimeZone } from '../time/timeZone';
import type { GoogleEventSchedule } from '../occurrences/googleEventsOnDay';

export type GoogleEventStatus = 'confirmed' | 'tentative' | 'cancelled';

export type GoogleOriginalStart =
  | { readonly kind: 'date'; readonly date: string }
  | { readonly kind: 'instant'; readonly instant: string; readonly timeZone: string | null };

export interface GoogleIdentity {
  readonly eventId: string;
  /** Set for an instance of a recurring event. */
  readonly masterId: string | null;
  readonly originalStart: GoogleOriginalStart | null;
}

export interface GoogleContent {
  readonly title: string;
  readonly body: string;
  readonly location: string;
  readonly schedule: GoogleEventSchedule;
  /** RFC 5545 lines; empty for a single event or an instance. */
  readonly recurrence: readonly string[];
}

export interface GoogleProviderEvent {
  readonly identity: GoogleIdentity;
  readonly status: GoogleEventStatus;
  readonly content: GoogleContent | null;
}

export const googleEventLimits = Object.freeze({
  id: 1024,
  title: 4096,
  body: 100_000,
  location: 8192,
  rules: 100,
  ruleLength: 4096,
});

const UNPAIRED_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;
const ID_CONTROL = /[\u0000-\u001f\u007f]/;
const RULE_LINE = /^(?:RRULE|EXRULE|RDATE|EXDATE)(?:;[^:]*)?:.+$/s;
const STATUSES: readonly string[] = ['confirmed', 'tentative', 'cancelled'];

function refuse(field: string): never {
  throw new DomainError('INVALID_INPUT', field);
}

function member(object: JsonObject, name: string, field: string): unknown {
  if (!Object.prototype.hasOwnProperty.call(object, name)) refuse(field);
  return object[name];
}

function exactObject(value: unknown, members: readonly string[], field: string): JsonObject {
  if (!isJsonObject(value)) refuse(field);
  const keys = Object.keys(value);
  if (keys.length !== members.length || !members.every((name) => Object.prototype.hasOwnProperty.call(value, name))) refuse(field);
  return value;
}

/** 1 to `max` UTF-16 units, no control character, no unpaired surrogate. */
export function checkGoogleIdText(value: unknown, field: string, max: number = googleEventLimits.id): string {
  if (typeof value !== 'string' || value.length < 1 || value.length > max || ID_CONTROL.test(value) || UNPAIRED_SURROGATE.test(value)) {
    refuse(field);
  }
  return value;
}

/** 0 to `max` UTF-16 units, no NUL, no unpaired surrogate. */
export function checkGoogleFreeText(value: unknown, max: number, field: string): string {
  if (typeof value !== 'string' || value.length > max || value.includes('\u0000') || UNPAIRED_SURROGATE.test(value)) refuse(field);
  return value;
}

/** A timed schedule of whole-second instants, start not after end, or an all-day one. */
export function checkGoogleSchedule(value: unknown, field = 'schedule'): GoogleEventSchedule {
  if (!isJsonObject(value)) refuse(field);
  if (value.kind === 'timed') {
    const object = exactObject(value, ['kind', 'start', 'end', 'timeZone'], field);
    const start = validateInstant(object.start, `${field}.start`, true);
    const end = validateInstant(object.end, `${field}.end`, true);
    if (Date.parse(start) > Date.parse(end)) throw new DomainError('INVALID_TIME_RANGE', `${field}.end`);
    return { kind: 'timed', start, end, timeZone: validateTimeZone(object.timeZone, `${field}.timeZone`) };
  }
  if (value.kind === 'allDay') {
    const object = exactObject(value, ['kind', 'startDate', 'endDateExclusive'], field);
    const startDate = validateDate(object.startDate, `${field}.startDate`);
    const endDateExclusive = validateDate(object.endDateExclusive, `${field}.endDateExclusive`);
    if (startDate >= endDateExclusive) throw new DomainError('INVALID_TIME_RANGE', `${field}.endDateExclusive`);
    return { kind: 'allDay', startDate, endDateExclusive };
  }
  return refuse(`${field}.kind`);
}

function checkOriginalStart(value: unknown): GoogleOriginalStart | null {
  if (value === null) return null;
  if (isJsonObject(value) && value.kind === 'date') {
    const object = exactObject(value, ['kind', 'date'], 'identity.originalStart');
    return { kind: 'date', date: validateDate(object.date, 'identity.originalStart.date') };
  }
  const object = exactObject(value, ['kind', 'instant', 'timeZone'], 'identity.originalStart');
  if (object.kind !== 'instant') refuse('identity.originalStart.kind');
  const instant = validateInstant(object.instant, 'identity.originalStart.instant');
  const timeZone = object.timeZone === null ? null : validateTimeZone(object.timeZone, 'identity.originalStart.timeZone');
  return { kind: 'instant', instant, timeZone };
}

function checkIdentity(value: unknown): GoogleIdentity {
  const object = exactObject(value, ['eventId', 'masterId', 'originalStart'], 'identity');
  const eventId = checkGoogleIdText(object.eventId, 'identity.eventId');
  const masterId = object.masterId === null ? null : checkGoogleIdText(object.masterId, 'identity.masterId');
  const originalStart = checkOriginalStart(object.originalStart);
  if ((masterId === null) !== (originalStart === null) || masterId === eventId) refuse('identity');
  return { eventId, masterId, originalStart };
}

function checkRecurrence(value: unknown): string[] {
  if (!Array.isArray(value) || value.length > googleEventLimits.rules) refuse('content.recurrence');
  return value.map((line) => {
    const text = checkGoogleIdText(line, 'content.recurrence', googleEventLimits.ruleLength);
    if (!RULE_LINE.test(text)) refuse('content.recurrence');
    return text;
  });
}

function checkContent(value: unknown): GoogleContent | null {
  if (value === null) return null;
  const object = exactObject(value, ['title', 'body', 'location', 'schedule', 'recurrence'], 'content');
  return {
    title: checkGoogleFreeText(object.title, googleEventLimits.title, 'content.title'),
    body: checkGoogleFreeText(object.body, googleEventLimits.body, 'content.body'),
    location: checkGoogleFreeText(object.location, googleEventLimits.location, 'content.location'),
    schedule: checkGoogleSchedule(object.schedule, 'content.schedule'),
    recurrence: checkRecurrence(object.recurrence),
  };
}

/**
 * The event's identity, status and content in normal form (instants in UTC). Throws
 * `DomainError` "INVALID_INPUT" (or "INVALID_TIME_RANGE" for a schedule that ends before it starts).
 */
export function checkGoogleProviderEvent(value: unknown): GoogleProviderEvent {
  if (!isJsonObject(value)) refuse('event');
  const identity = checkIdentity(member(value, 'identity', 'identity'));
  const status = member(value, 'status', 'status');
  if (typeof status !== 'string' || !STATUSES.includes(status)) refuse('status');
  const content = checkContent(member(value, 'content', 'content'));
  if (status !== 'cancelled' && content === null) refuse('content');
  if (identity.masterId !== null && content !== null && content.recurrence.length > 0) refuse('content.recurrence');
  return { identity, status: status as GoogleEventStatus, content };
}
