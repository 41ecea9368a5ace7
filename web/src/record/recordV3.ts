// Version 3 records: validation with recurrence sets and exceptions, and the upgrade from
// versions 1 and 2.
import { createIterationBudget } from './rules/iterationBudget';
import { iterateRule } from './rules/iterateRule';
import { occurrenceStartKey, seriesStart } from './rules/originalStart';
import { parseRecurrenceRules } from './rules/parseRecurrenceRules';
import { recurrenceLimits } from './rules/recurrenceLimits';
import { recurrenceLines } from './rules/recurrenceLines';
import type { OriginalStart, ParsedRules, SeriesSchedule } from './rules/recurrenceTypes';
import { DomainError } from '../errors/domainError';
import { emptyExperience } from './experience';
import { assertObjectKeys, isJsonObject } from './objectKeys';
import { newRecordDefaults, validateRecord, type NewRecordFields } from './record';
import type { Record } from './recordTypes';
import type { RecordV3, RecurrenceException, RecurrenceSet } from './recordV3Types';
import { isTextWithin, RECORD_V3_TEXT_LIMITS, validateException } from './recurrenceException';
import { localDateOfInstantText } from '../time/zonedTime';

const RECORD_MEMBERS = [
  'schemaVersion', 'id', 'kind', 'title', 'body', 'status', 'priority', 'tags', 'links', 'schedule',
  'recurrence', 'location', 'google', 'reminderMinutes', 'reminderChannel', 'deletedAt', 'createdAt', 'updatedAt',
  'experience',
] as const;
const SET_MEMBERS = ['kind', 'rules', 'exceptions'] as const;

const encoder = new TextEncoder();

/** UTF-8 bytes of the value's JSON text; 0 for a value JSON cannot write (the object rule refuses it). */
function jsonBytes(value: unknown): number {
  let text: string | undefined;
  try {
    text = JSON.stringify(value);
  } catch {
    return 0;
  }
  return text === undefined ? 0 : encoder.encode(text).length;
}

function checkBytes(value: unknown): void {
  if (jsonBytes(value) > recurrenceLimits.recordBytes) throw new DomainError('EXPANSION_LIMIT', 'record.bytes');
}

/** The local date of an original start in its series. */
export function originalStartDate(start: OriginalStart, series: SeriesSchedule): string {
  return start.kind === 'date' ? start.date : localDateOfInstantText(start.instant, series.kind === 'timed' ? series.timeZone : 'UTC');
}

/** The latest local date any exception names; null without exceptions. */
export function latestExceptionDate(exceptions: readonly RecurrenceException[], series: SeriesSchedule): string | null {
  let latest: string | null = null;
  for (const exception of exceptions) {
    const date = originalStartDate(exception.originalStart, series);
    if (latest === null || date > latest) latest = date;
  }
  return latest;
}

/**
 * Every exception must name a start of the series (its own start, an RDATE, or an RRULE
 * start up to the latest exception), and a modified one no start an EXDATE excludes.
 */
export function checkOrphanExceptions(exceptions: readonly RecurrenceException[], parsed: ParsedRules, series: SeriesSchedule): void {
  const latest = latestExceptionDate(exceptions, series);
  if (latest === null) return;
  const known = new Set<string>([occurrenceStartKey(seriesStart(series))]);
  for (const start of parsed.rdates) known.add(occurrenceStartKey(start));
  const budget = createIterationBudget();
  for (const rule of parsed.rrules) {
    for (const start of iterateRule(rule, series, latest, budget)) known.add(occurrenceStartKey(start));
  }
  const excluded = new Set(parsed.exdates.map(occurrenceStartKey));
  for (const exception of exceptions) {
    const key = occurrenceStartKey(exception.originalStart);
    if (!known.has(key) || (exception.status === 'modified' && excluded.has(key))) {
      throw new DomainError('INVALID_RECURRENCE', 'exception.orphan');
    }
  }
}

function validateRecurrenceSet(value: unknown, series: SeriesSchedule): { set: RecurrenceSet; parsed: ParsedRules } {
  const object = assertObjectKeys(value, SET_MEMBERS, 'recurrence');
  if (!SET_MEMBERS.every((member) => member in object)) throw new DomainError('INVALID_INPUT', 'recurrence');
  if (object.kind !== 'rfc5545') throw new DomainError('INVALID_RECURRENCE', 'recurrence.kind');
  const parsed = parseRecurrenceRules(object.rules, series);
  const rawExceptions = object.exceptions;
  if (!Array.isArray(rawExceptions) || rawExceptions.length > recurrenceLimits.exceptions) {
    throw new DomainError('INVALID_RECURRENCE', 'recurrence.exceptions');
  }
  const exceptions = rawExceptions.map((exception) => validateException(exception, series));
  const keys = new Set<string>();
  for (const exception of exceptions) {
    const key = occurrenceStartKey(exception.originalStart);
    if (keys.has(key)) throw new DomainError('INVALID_RECURRENCE', 'recurrence.duplicateException');
    keys.add(key);
  }
  checkOrphanExceptions(exceptions, parsed, series);
  return { set: { kind: 'rfc5545', rules: [...(object.rules as string[])], exceptions }, parsed };
}

/** A checked version 3 record with its parsed lines (null without recurrence). */
export interface CheckedRecordV3 {
  readonly record: RecordV3;
  readonly parsed: ParsedRules | null;
}

/** `validateRecordV3` that also answers the parsed lines, so expansion reads them once. */
export function checkRecordV3(value: unknown): CheckedRecordV3 {
  checkBytes(value);
  const object = assertObjectKeys(value, RECORD_MEMBERS, 'record');
  if (object.schemaVersion !== 3) throw new DomainError('SCHEMA_UNSUPPORTED', 'schemaVersion');
  const { title, location } = object;
  if (!isTextWithin(title, RECORD_V3_TEXT_LIMITS.title) || !isTextWithin(location, RECORD_V3_TEXT_LIMITS.location)) {
    throw new DomainError('INVALID_INPUT', 'record.text');
  }
  // The version 2 rules with the title, location and recurrence set aside.
  const rest = validateRecord({ ...object, schemaVersion: 2, title: '-', location: '', recurrence: null });
  if (rest.schemaVersion !== 2) throw new DomainError('INVALID_INPUT', 'record');
  if (object.recurrence !== null && rest.experience.lunar !== null) {
    throw new DomainError('INVALID_RECURRENCE', 'experience.lunar');
  }
  let recurrence: RecurrenceSet | null = null;
  let parsed: ParsedRules | null = null;
  if (object.recurrence !== null) {
    const schedule = rest.schedule;
    if (schedule.kind !== 'allDay' && schedule.kind !== 'timed') throw new DomainError('INVALID_RECURRENCE', 'schedule');
    ({ set: recurrence, parsed } = validateRecurrenceSet(object.recurrence, schedule));
  }
  const record: RecordV3 = {
    schemaVersion: 3, id: rest.id, kind: rest.kind, title, body: rest.body, status: rest.status, priority: rest.priority,
    tags: rest.tags, links: rest.links, schedule: rest.schedule, recurrence, location, google: rest.google,
    reminderMinutes: rest.reminderMinutes, reminderChannel: rest.reminderChannel, deletedAt: rest.deletedAt,
    createdAt: rest.createdAt, updatedAt: rest.updatedAt, experience: rest.experience,
  };
  checkBytes(record);
  return { record, parsed };
}

/** Validates a version 3 record and answers its normal form; rules are kept exactly as given. */
export function validateRecordV3(value: unknown): RecordV3 {
  return checkRecordV3(value).record;
}

/** A record of any version: version 3 by its own rules, versions 1 and 2 by theirs. */
export function validateAnyRecord(value: unknown): Record | RecordV3 {
  return isJsonObject(value) && value.schemaVersion === 3 ? validateRecordV3(value) : validateRecord(value);
}

/** A version 1 or 2 record as version 3: the experience kept or emptied, a simple recurrence as its RRULE lines. */
export function upgradeToV3(record: unknown): RecordV3 {
  const checked = validateRecord(record);
  const experience = checked.schemaVersion === 2 ? checked.experience : emptyExperience();
  const recurrence = checked.recurrence === null
    ? null
    : { kind: 'rfc5545', rules: recurrenceLines(checked).lines, exceptions: [] };
  return validateRecordV3({ ...checked, schemaVersion: 3, experience, recurrence });
}

/** The fields a new version 3 record is made from; `id`, `kind`, `title` and `schedule` are required. */
export type NewRecordV3Fields = Pick<NewRecordFields, 'id' | 'kind' | 'title' | 'schedule'> &
  Partial<Omit<RecordV3, 'id' | 'kind' | 'title' | 'schedule' | 'schemaVersion'>>;

/** A new version 3 record: the defaults of a new record with the empty experience, replaced by the given fields, validated. */
export function createRecordV3(fields: NewRecordV3Fields, now: string): RecordV3 {
  return validateRecordV3({
    schemaVersion: 3,
    ...newRecordDefaults(fields.kind, now),
    experience: emptyExperience(),
    ...fields,
  });
}
