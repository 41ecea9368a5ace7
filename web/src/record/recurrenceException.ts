// Exceptions of a version 3 series: cancelled and modified occurrences, and their checks.
import type { OriginalStart, SeriesSchedule } from './rules/recurrenceTypes';
import { sameZone } from '../time/zoneIdentity';
import { validateDate } from '../time/date';
import { DomainError } from '../errors/domainError';
import { validateInstant } from '../time/instant';
import { assertObjectKeys, isJsonObject } from './objectKeys';
import type { AllDaySchedule, TimedSchedule } from './recordTypes';
import type { RecurrenceException, RecurrencePatch } from './recordV3Types';
import { validateSchedule } from './schedule';
import { validateTimeZone } from '../time/timeZone';
import { isUserText } from './userText';

/** Lengths of version 3 texts, in UTF-16 code units. */
export const RECORD_V3_TEXT_LIMITS = { title: 4096, body: 100_000, location: 8192 } as const;

const PATCH_MEMBERS = ['schedule', 'title', 'body', 'location'] as const;

function refuse(field: string): never {
  throw new DomainError('INVALID_RECURRENCE', field);
}

/** Text without NUL or unpaired surrogate of at most `max` UTF-16 code units. */
export function isTextWithin(value: unknown, max: number): value is string {
  return isUserText(value) && value.length <= max;
}

function hasExactly(object: { [member: string]: unknown }, members: readonly string[]): boolean {
  const keys = Object.keys(object);
  return keys.length === members.length && members.every((member) => keys.includes(member));
}

/**
 * An `OriginalStart`, checked against its series when known: a date for an all-day
 * series, an instant in whole seconds and the series' zone (under any of its names)
 * for a timed one. The result carries the series' zone.
 */
export function validateOriginalStart(value: unknown, series?: SeriesSchedule): OriginalStart {
  if (!isJsonObject(value)) throw new DomainError('INVALID_INPUT', 'originalStart');
  if (value.kind === 'date') {
    if (!hasExactly(value, ['kind', 'date'])) throw new DomainError('INVALID_INPUT', 'originalStart');
    if (series?.kind === 'timed') refuse('originalStart.kind');
    return { kind: 'date', date: validateDate(value.date, 'date') };
  }
  if (value.kind === 'instant') {
    if (!hasExactly(value, ['kind', 'instant', 'timeZone'])) throw new DomainError('INVALID_INPUT', 'originalStart');
    if (series?.kind === 'allDay') refuse('originalStart.kind');
    const zone = validateTimeZone(value.timeZone, 'timeZone');
    if (series?.kind === 'timed' && !sameZone(zone, series.timeZone)) refuse('originalStart.timeZone');
    const instant = validateInstant(value.instant, 'originalStart.instant', true);
    return { kind: 'instant', instant, timeZone: series?.kind === 'timed' ? series.timeZone : zone };
  }
  refuse('originalStart.kind');
}

function validatePatch(value: unknown): RecurrencePatch {
  const object = assertObjectKeys(value, PATCH_MEMBERS, 'exception.patch');
  if (Object.keys(object).length === 0) refuse('exception.patch');
  const patch: RecurrencePatch = {};
  if ('schedule' in object) {
    const schedule = validateSchedule(object.schedule);
    if (schedule.kind !== 'allDay' && schedule.kind !== 'timed') refuse('exception.schedule');
    patch.schedule = schedule as AllDaySchedule | TimedSchedule;
  }
  for (const member of ['title', 'body', 'location'] as const) {
    if (!(member in object)) continue;
    const text = object[member];
    if (!isTextWithin(text, RECORD_V3_TEXT_LIMITS[member])) refuse(`exception.${member}`);
    patch[member] = text;
  }
  return patch;
}

/** One exception of a series: a cancelled occurrence, or a modified one with its patch. */
export function validateException(value: unknown, series: SeriesSchedule): RecurrenceException {
  const object = assertObjectKeys(value, ['originalStart', 'status', 'patch'], 'exception');
  const originalStart = validateOriginalStart(object.originalStart, series);
  if (object.status === 'cancelled') {
    if (!hasExactly(object, ['originalStart', 'status'])) throw new DomainError('INVALID_INPUT', 'exception');
    return { originalStart, status: 'cancelled' };
  }
  if (object.status !== 'modified') refuse('exception.status');
  return { originalStart, status: 'modified', patch: validatePatch(object.patch) };
}
