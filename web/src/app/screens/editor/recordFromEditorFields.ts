// The record the editor's form values describe, built on the edited record or a new one.
import { DomainError } from '../../../errors/domainError';
import { createRecord, type Record, type Recurrence, type Schedule } from '../../../record';
import { addDays, resolveLocalDateTime } from '../../../time';
import type { EditorFields } from '../../continuity/drafts';
import { applyReminderSelection, customRulesFitGoogle } from './reminderSelection';

function scheduleOf(fields: EditorFields): Schedule {
  switch (fields.mode) {
    case 'none':
      return { kind: 'none' };
    case 'date':
      return { kind: 'date', date: fields.date };
    case 'allDay':
      return { kind: 'allDay', startDate: fields.date, endDateExclusive: addDays(fields.endDate, 1) };
    case 'timed':
      return {
        kind: 'timed',
        start: resolveLocalDateTime(fields.start, fields.timeZone, fields.startChoice),
        end: resolveLocalDateTime(fields.end, fields.timeZone, fields.endChoice),
        timeZone: fields.timeZone,
      };
  }
}

function recurrenceOf(fields: EditorFields): Recurrence | null {
  if (fields.frequency === 'none' || (fields.mode !== 'timed' && fields.mode !== 'allDay')) return null;
  return {
    frequency: fields.frequency,
    interval: Number(fields.interval),
    count: fields.endRule === 'count' ? Number(fields.count) : null,
    until: fields.endRule === 'until' ? fields.until : null,
  };
}

/** Tags split at "," and "，", trimmed, empties and repeats dropped (the first kept). */
export function tagsOf(text: string): string[] {
  return [...new Set(text.split(/[,，]/u).map((tag) => tag.trim()).filter((tag) => tag !== ''))];
}

/** One link per line (CR LF or LF), trimmed, empty lines dropped. */
export function linksOf(text: string): string[] {
  return text
    .split(/\r?\n/u)
    .map((link) => link.trim())
    .filter((link) => link !== '');
}

/**
 * The channel the record gets: the chosen one while Google is on for a dated record that is not a
 * note; kept rules the picker cannot show go through Google only when they fit its limits.
 */
export function effectiveChannel(fields: EditorFields, base: Record | null): EditorFields['reminderChannel'] {
  const enabled = fields.kind !== 'note' && fields.mode !== 'none' && fields.google;
  if (!enabled || fields.reminderChannel === 'local') return 'local';
  if (fields.reminder === 'custom' && !customRulesFitGoogle(base, fields.mode)) return 'local';
  return 'google';
}

export interface RecordBuild {
  readonly now: string;
  readonly newId?: () => string;
}

/** The validated record of the form values on `base` (null: a new record). */
export function recordFromEditorFields(fields: EditorFields, base: Record | null, build: RecordBuild): Record {
  const newId = build.newId ?? (() => crypto.randomUUID());
  const schedule = scheduleOf(fields);
  const recurrence = recurrenceOf(fields);
  const enabled = fields.kind !== 'note' && fields.mode !== 'none' && fields.google;
  const start = base ?? createRecord({ id: newId(), kind: fields.kind, title: fields.title, schedule }, build.now);
  const status = fields.kind !== 'task' && start.status === 'completed' ? 'active' : start.status;
  const record = {
    ...start,
    kind: fields.kind,
    title: fields.title,
    body: fields.body,
    schedule,
    recurrence,
    priority: fields.priority,
    location: fields.location,
    tags: tagsOf(fields.tags),
    links: linksOf(fields.links),
    reminderChannel: effectiveChannel(fields, base),
    google: { enabled, includeBody: fields.includeBody, includeLocation: fields.includeLocation },
    status,
    updatedAt: build.now,
  } as Record;
  const previousChannel = base === null ? 'local' : base.schemaVersion === 2 ? (base.experience.reminders?.channel ?? base.reminderChannel) : base.reminderChannel;
  try {
    return applyReminderSelection(record, fields.reminder, fields.timeZone, previousChannel, newId);
  } catch (error) {
    if (error instanceof DomainError) throw error;
    throw new DomainError('INVALID_INPUT');
  }
}
