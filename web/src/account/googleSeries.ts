// A recurring Google event and its instances as one rule-based record: the master's lines, every
// changed or cancelled instance an exception at its original start. Masters that do not fit are
// reported as not representable and are served by the sync service instead.
import { DomainError } from '../errors/domainError';
import { scheduleAt } from '../occurrences/occurrencesV3';
import type { OriginalStart, SeriesSchedule } from '../record/rules/recurrenceTypes';
import { createRecordV3, validateRecordV3 } from '../record/recordV3';
import type { RecordV3, RecurrenceException, RecurrencePatch } from '../record/recordV3Types';
import { checkGoogleProviderEvent, type GoogleOriginalStart, type GoogleProviderEvent } from './googleProviderEvent';

export const GOOGLE_MAX_INSTANCES = 1000;
/** The fixed creation instant of the records built for masters. */
export const GOOGLE_MASTER_CREATED_AT = '2026-01-01T00:00:00Z';

export type GoogleSeriesResult =
  | { readonly record: RecordV3 }
  | { readonly reason: 'unrepresentable'; readonly field: string };

function fail(field: string): never {
  throw new DomainError('INVALID_RECURRENCE', field);
}

/** The master's event id, "_", and the original start: date digits, or the UTC instant to the second as "YYYYMMDDTHHMMSSZ". */
export function googleInstanceId(masterEventId: string, start: OriginalStart): string {
  const compact = start.kind === 'date' ? start.date.replaceAll('-', '') : `${start.instant.slice(0, 19).replace(/[-:]/g, '')}Z`;
  return `${masterEventId}_${compact}`;
}

/** A Google original start as the record's: a date for an all-day master, an instant in a timed master's zone. */
export function googleOriginalStart(start: GoogleOriginalStart, series: SeriesSchedule): OriginalStart {
  if (start.kind === 'date') {
    if (series.kind === 'timed') fail('originalStart.kind');
    return { kind: 'date', date: start.date };
  }
  if (series.kind !== 'timed') fail('originalStart.kind');
  return { kind: 'instant', instant: start.instant, timeZone: series.timeZone };
}

function sameSchedule(a: SeriesSchedule, b: SeriesSchedule): boolean {
  if (a.kind === 'allDay') return b.kind === 'allDay' && a.startDate === b.startDate && a.endDateExclusive === b.endDateExclusive;
  return b.kind === 'timed' && a.start === b.start && a.end === b.end && a.timeZone === b.timeZone;
}

function exceptionOf(instance: GoogleProviderEvent, start: OriginalStart, master: GoogleProviderEvent): RecurrenceException | null {
  if (instance.status === 'cancelled') return { originalStart: start, status: 'cancelled' };
  const content = instance.content;
  const own = master.content;
  if (content === null || own === null) fail('instance.content');
  const patch: RecurrencePatch = {};
  if (!sameSchedule(content.schedule, scheduleAt(own.schedule, start))) patch.schedule = content.schedule;
  if (content.title !== own.title) patch.title = content.title;
  if (content.body !== own.body) patch.body = content.body;
  if (content.location !== own.location) patch.location = content.location;
  return Object.keys(patch).length === 0 ? null : { originalStart: start, status: 'modified', patch };
}

/** The series of `base` replaced by the master's texts, schedule, lines and the instances as exceptions. */
export function googleSeriesToRecord(base: RecordV3, masterValue: unknown, instanceValues: readonly unknown[]): GoogleSeriesResult {
  try {
    const master = checkGoogleProviderEvent(masterValue);
    const { identity, content } = master;
    if (identity.masterId !== null || identity.originalStart !== null || master.status === 'cancelled' || content === null) fail('master');
    if (instanceValues.length > GOOGLE_MAX_INSTANCES) fail('instances');
    const instances = instanceValues.map(checkGoogleProviderEvent);
    if (new Set(instances.map((instance) => instance.identity.eventId)).size !== instances.length) fail('instances');
    if (instances.length > 0 && content.recurrence.length === 0) fail('recurrence');
    const series = content.schedule;
    const starts = instances.map((instance) => {
      const original = instance.identity.originalStart;
      if (instance.identity.masterId !== identity.eventId || original === null) fail('instance.masterId');
      return googleOriginalStart(original, series);
    });
    const fields = { title: content.title, body: content.body, location: content.location, schedule: series };
    const recurrence = (exceptions: RecurrenceException[]) => ({ kind: 'rfc5545', rules: [...content.recurrence], exceptions });
    // Every instance, changed or not, must lie on an occurrence of the rules.
    validateRecordV3({ ...base, ...fields, recurrence: recurrence(starts.map((start) => ({ originalStart: start, status: 'cancelled' }))) });
    const exceptions: RecurrenceException[] = [];
    instances.forEach((instance, index) => {
      const exception = exceptionOf(instance, starts[index] as OriginalStart, master);
      if (exception !== null) exceptions.push(exception);
    });
    return { record: validateRecordV3({ ...base, ...fields, recurrence: recurrence(exceptions) }) };
  } catch (error) {
    return { reason: 'unrepresentable', field: error instanceof DomainError && error.field !== undefined ? error.field : 'event' };
  }
}

/** The rule-based record of a recurring master under its entity id; null when it cannot be one. */
export function googleMasterRecord(entityId: string, masterValue: unknown, instanceValues: readonly unknown[]): RecordV3 | null {
  try {
    const master = checkGoogleProviderEvent(masterValue);
    if (master.content === null) return null;
    const base = createRecordV3(
      {
        id: entityId,
        kind: 'event',
        title: '',
        schedule: master.content.schedule,
        google: { enabled: true, includeBody: true, includeLocation: true },
      },
      GOOGLE_MASTER_CREATED_AT,
    );
    const result = googleSeriesToRecord(base, masterValue, instanceValues);
    return 'record' in result ? result.record : null;
  } catch {
    return null;
  }
}
