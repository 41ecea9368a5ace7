// The editor's form values: the initial values of a record or a new one, and the changes the
// form makes to them (a field, the kind, an applied quick capture).
import { Temporal } from 'temporal-polyfill';
import type { Record, RecordKind, Schedule } from '../../../record';
import { addDays, localDateTimeCandidates } from '../../../time';
import { parseLocalDateTime } from '../../../time/localDateTime';
import type { QuickCaptureResult } from '../../capture';
import type { EditorFields } from '../../continuity/drafts';
import { defaultReminderMinutes, formatReminderSelection, reminderSelectionOf } from './reminderSelection';

export type EditorMode = EditorFields['mode'];

export const modesOfKind: Readonly<{ [K in RecordKind]: readonly EditorMode[] }> = {
  event: ['timed', 'allDay'],
  note: ['none', 'date'],
  task: ['none', 'date', 'timed'],
  milestone: ['date', 'allDay', 'timed'],
};

export const defaultModeOfKind: Readonly<{ [K in RecordKind]: EditorMode }> = {
  event: 'timed',
  note: 'none',
  task: 'none',
  milestone: 'date',
};

export const DEFAULT_START_TIME = '09:00';
export const DEFAULT_DURATION_MINUTES = 60;
const CAPTURE_DURATION_MINUTES = 60;

/** A local date-time as the form writes it: minutes always, seconds only when not zero. */
function localText(value: Temporal.PlainDateTime): string {
  const pad = (n: number, width = 2) => String(n).padStart(width, '0');
  const base = `${pad(value.year, 4)}-${pad(value.month)}-${pad(value.day)}T${pad(value.hour)}:${pad(value.minute)}`;
  return value.second === 0 ? base : `${base}:${pad(value.second)}`;
}

/** The local date-time of an instant in a zone. */
export function localDateTimeOf(instant: string, timeZone: string): string {
  return localText(Temporal.Instant.from(instant).toZonedDateTimeISO(timeZone).toPlainDateTime());
}

function plainOf(text: string): Temporal.PlainDateTime | null {
  const wall = parseLocalDateTime(text);
  return wall === null ? null : new Temporal.PlainDateTime(wall.year, wall.month, wall.day, wall.hour, wall.minute, wall.second);
}

/** The local date-time plus whole minutes (minute precision), or the text unchanged when unreadable. */
export function addLocalMinutes(text: string, minutes: number): string {
  const plain = plainOf(text);
  return plain === null ? text : localText(plain.with({ second: 0 }).add({ minutes }));
}

/** Minutes from one local date-time to another, or null when either is unreadable. */
export function localMinutesBetween(from: string, to: string): number | null {
  const start = plainOf(from);
  const end = plainOf(to);
  if (start === null || end === null) return null;
  return Math.round(start.until(end, { largestUnit: 'minutes' }).total('minutes'));
}

function choiceOf(instant: string, local: string, timeZone: string): EditorFields['startChoice'] {
  try {
    const candidates = localDateTimeCandidates(local, timeZone);
    if (candidates.length !== 2) return 'reject';
    return candidates[0] === instant ? 'earlier' : 'later';
  } catch {
    return 'reject';
  }
}

export interface FieldDefaults {
  /** The preferences' zone. */
  readonly timeZone: string;
  readonly durationMinutes?: number;
  readonly reminders?: readonly number[];
  /** Whether Google gets the body and location by default (false until the calendar is known). */
  readonly privacyDefault?: boolean;
}

function defaultReminderSelection(kind: RecordKind, reminders: readonly number[]): string {
  if (kind !== 'event') return 'none';
  try {
    return formatReminderSelection(reminders);
  } catch {
    return formatReminderSelection(defaultReminderMinutes);
  }
}

/** The form values of a record, or of a new record of `kind` on `date`. */
export function editorFieldsFromRecord(record: Record | null, kind: RecordKind, date: string, defaults: FieldDefaults): EditorFields {
  const duration = defaults.durationMinutes ?? DEFAULT_DURATION_MINUTES;
  const reminders = defaults.reminders ?? defaultReminderMinutes;
  const start = `${date}T${DEFAULT_START_TIME}`;
  const fresh: EditorFields = {
    kind,
    title: '',
    body: '',
    mode: defaultModeOfKind[kind],
    date,
    endDate: date,
    start,
    end: addLocalMinutes(start, duration),
    timeZone: defaults.timeZone,
    startChoice: 'reject',
    endChoice: 'reject',
    tags: '',
    links: '',
    location: '',
    priority: 'normal',
    frequency: 'none',
    interval: 1,
    endRule: 'forever',
    count: 10,
    until: addDays(date, 30),
    reminder: defaultReminderSelection(kind, reminders),
    reminderChannel: 'local',
    google: kind === 'event',
    includeBody: defaults.privacyDefault ?? false,
    includeLocation: defaults.privacyDefault ?? false,
  };
  if (record === null) return fresh;
  const schedule: Schedule = record.schedule;
  const zone = schedule.kind === 'timed' ? schedule.timeZone : defaults.timeZone;
  const recurrence = record.recurrence;
  const fields: EditorFields = {
    ...fresh,
    kind: record.kind,
    title: record.title,
    body: record.body,
    location: record.location,
    mode: schedule.kind,
    timeZone: zone,
    tags: record.tags.join(', '),
    links: record.links.join('\n'),
    priority: record.priority,
    frequency: recurrence?.frequency ?? 'none',
    interval: recurrence?.interval ?? 1,
    endRule: (recurrence?.count ?? null) !== null ? 'count' : (recurrence?.until ?? null) !== null ? 'until' : 'forever',
    count: recurrence?.count ?? 10,
    until: recurrence?.until ?? addDays(date, 30),
    reminder: reminderSelectionOf(record),
    reminderChannel: record.reminderChannel,
    google: record.google.enabled,
    includeBody: record.google.includeBody,
    includeLocation: record.google.includeLocation,
  };
  if (schedule.kind === 'date') fields.date = schedule.date;
  if (schedule.kind === 'allDay') {
    fields.date = schedule.startDate;
    fields.endDate = addDays(schedule.endDateExclusive, -1);
  }
  if (schedule.kind === 'timed') {
    fields.start = localDateTimeOf(schedule.start, zone);
    fields.end = localDateTimeOf(schedule.end, zone);
    fields.startChoice = choiceOf(schedule.start, fields.start, zone);
    fields.endChoice = choiceOf(schedule.end, fields.end, zone);
  } else {
    fields.end = addLocalMinutes(fields.start, duration);
  }
  return fields;
}

/** The fields after one change; a new start keeps a positive duration. */
export function updateField<K extends keyof EditorFields>(fields: EditorFields, name: K, value: EditorFields[K]): EditorFields {
  if (name === 'start' && typeof value === 'string') {
    const minutes = localMinutesBetween(fields.start, fields.end);
    const moved = localMinutesBetween(fields.start, value);
    if (minutes !== null && minutes > 0 && moved !== null) {
      return { ...fields, start: value, end: addLocalMinutes(value, minutes) };
    }
  }
  return { ...fields, [name]: value };
}

/** The fields for another kind: its default mode, Google and reminders reset. */
export function changeKind(fields: EditorFields, kind: RecordKind, reminders: readonly number[] = defaultReminderMinutes): EditorFields {
  return {
    ...fields,
    kind,
    mode: defaultModeOfKind[kind],
    google: kind === 'event',
    reminder: defaultReminderSelection(kind, reminders),
    reminderChannel: 'local',
  };
}

/** The fields a confirmed quick capture fills in. */
export function applyCapture(fields: EditorFields, capture: QuickCaptureResult): EditorFields {
  const { date, time } = capture;
  const next: EditorFields = {
    ...fields,
    title: capture.title,
    body: capture.source,
    kind: date !== null ? 'event' : 'note',
    mode: date !== null && time !== null ? 'timed' : date !== null ? 'allDay' : 'none',
    timeZone: capture.timeZone,
    startChoice: 'reject',
    endChoice: 'reject',
    reminder: capture.reminderMinutes === null ? 'none' : String(capture.reminderMinutes),
    reminderChannel: 'local',
    google: false,
    includeBody: false,
    includeLocation: false,
    frequency: 'none',
    tags: '',
    links: '',
    location: '',
  };
  if (date !== null) {
    next.date = date;
    next.endDate = date;
  }
  if (date !== null && time !== null) {
    next.start = `${date}T${time}`;
    next.end = addLocalMinutes(next.start, CAPTURE_DURATION_MINUTES);
  }
  return next;
}
