// The sync service's answer to GET "/v1/google/inbound": the Google events of a range of
// instants, per calendar, and its check.
import { DomainError } from '../errors/domainError';
import { isJsonObject, type JsonObject } from '../record/objectKeys';
import { validateInstant } from '../time/instant';
import type { GoogleEventSchedule } from '../occurrences/googleEventsOnDay';
import { checkGoogleFreeText, checkGoogleIdText, checkGoogleSchedule, googleEventLimits } from './googleProviderEvent';

export const googleInboundLimits = Object.freeze({ calendars: 10, events: 10_000, calendarName: 4096 });

export interface GoogleInboundEvent {
  readonly id: string;
  readonly title: string;
  readonly body: string;
  readonly location: string;
  readonly schedule: GoogleEventSchedule;
}

export interface GoogleInboundCalendar {
  readonly id: string;
  readonly name: string;
  readonly events: readonly GoogleInboundEvent[];
  /** Null while the service has not read the calendar yet. */
  readonly updatedAt: string | null;
  /** The last read of the calendar failed. */
  readonly error: boolean;
}

export interface GoogleInbound {
  readonly calendars: readonly GoogleInboundCalendar[];
}

function exactly(value: unknown, members: readonly string[], field: string): JsonObject {
  if (!isJsonObject(value)) throw new DomainError('INVALID_INPUT', field);
  const keys = Object.keys(value);
  if (keys.length !== members.length || !members.every((member) => Object.prototype.hasOwnProperty.call(value, member))) {
    throw new DomainError('INVALID_INPUT', field);
  }
  return value;
}

function list(value: unknown, max: number, field: string): unknown[] {
  if (!Array.isArray(value) || value.length > max) throw new DomainError('INVALID_INPUT', field);
  return value;
}

function checkEvent(value: unknown): GoogleInboundEvent {
  const event = exactly(value, ['id', 'title', 'body', 'location', 'schedule'], 'calendars.events');
  return {
    id: checkGoogleIdText(event.id, 'calendars.events.id'),
    title: checkGoogleFreeText(event.title, googleEventLimits.title, 'calendars.events.title'),
    body: checkGoogleFreeText(event.body, googleEventLimits.body, 'calendars.events.body'),
    location: checkGoogleFreeText(event.location, googleEventLimits.location, 'calendars.events.location'),
    schedule: checkGoogleSchedule(event.schedule, 'calendars.events.schedule'),
  };
}

function checkCalendar(value: unknown): GoogleInboundCalendar {
  const calendar = exactly(value, ['id', 'name', 'events', 'updatedAt', 'error'], 'calendars');
  if (typeof calendar.error !== 'boolean') throw new DomainError('INVALID_INPUT', 'calendars.error');
  return {
    id: checkGoogleIdText(calendar.id, 'calendars.id'),
    name: checkGoogleFreeText(calendar.name, googleInboundLimits.calendarName, 'calendars.name'),
    events: list(calendar.events, googleInboundLimits.events, 'calendars.events').map(checkEvent),
    updatedAt: calendar.updatedAt === null ? null : validateInstant(calendar.updatedAt, 'calendars.updatedAt'),
    error: calendar.error,
  };
}

/** The answer in normal form; any other shape fails with "INVALID_INPUT". */
export function checkGoogleInbound(value: unknown): GoogleInbound {
  try {
    const reply = exactly(value, ['calendars'], 'calendars');
    return { calendars: list(reply.calendars, googleInboundLimits.calendars, 'calendars').map(checkCalendar) };
  } catch (error) {
    throw new DomainError('INVALID_INPUT', error instanceof DomainError ? error.field : undefined);
  }
}
