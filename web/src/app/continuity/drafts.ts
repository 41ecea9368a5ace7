// Unfinished editor forms kept in the workspace's "drafts" settings namespace.
import { DomainError } from '../../errors/domainError';
import { validateDate, validateInstant } from '../../time';
import { validateRecord, validateSchedule, validateUuid, type Record, type RecordKind, type Schedule } from '../../record';
import { type SeriesScope } from '../../occurrences';
import { isJsonObject } from '../../record/objectKeys';
import { canonicalJson, utf8ByteLength } from '../../store';

export const MAX_DRAFTS = 20;
export const MAX_DRAFTS_BYTES = 2_097_152;
export const MAX_DRAFT_BYTES = 262_144;

/** The record editor's form values; every member is always present. */
export interface EditorFields {
  kind: RecordKind;
  title: string;
  body: string;
  mode: 'none' | 'date' | 'allDay' | 'timed';
  date: string;
  endDate: string;
  start: string;
  end: string;
  timeZone: string;
  startChoice: 'reject' | 'earlier' | 'later';
  endChoice: 'reject' | 'earlier' | 'later';
  tags: string;
  links: string;
  location: string;
  priority: 'normal' | 'high';
  frequency: 'none' | 'daily' | 'weekly' | 'monthly';
  interval: number;
  endRule: 'forever' | 'count' | 'until';
  count: number;
  until: string;
  reminder: string;
  reminderChannel: 'local' | 'google';
  google: boolean;
  includeBody: boolean;
  includeLocation: boolean;
}

export interface EditorDraft {
  draftId: string;
  recordId: string | null;
  baseContent: Record | null;
  originalOccurrence: Schedule | null;
  editorFields: { draft: EditorFields; date: string; scope: SeriesScope };
  updatedAt: string;
}

export interface Drafts {
  version: 1;
  items: EditorDraft[];
}

type FieldRule = 'text' | 'whole' | 'flag' | readonly string[];

const choice = (...values: string[]): readonly string[] => values;

const editorFieldRules: Readonly<{ [K in keyof EditorFields]: FieldRule }> = {
  kind: choice('event', 'note', 'task', 'milestone'),
  title: 'text',
  body: 'text',
  mode: choice('none', 'date', 'allDay', 'timed'),
  date: 'text',
  endDate: 'text',
  start: 'text',
  end: 'text',
  timeZone: 'text',
  startChoice: choice('reject', 'earlier', 'later'),
  endChoice: choice('reject', 'earlier', 'later'),
  tags: 'text',
  links: 'text',
  location: 'text',
  priority: choice('normal', 'high'),
  frequency: choice('none', 'daily', 'weekly', 'monthly'),
  interval: 'whole',
  endRule: choice('forever', 'count', 'until'),
  count: 'whole',
  until: 'text',
  reminder: 'text',
  reminderChannel: choice('local', 'google'),
  google: 'flag',
  includeBody: 'flag',
  includeLocation: 'flag',
};

export const editorFieldNames = Object.keys(editorFieldRules) as (keyof EditorFields)[];

const draftMembers = ['draftId', 'recordId', 'baseContent', 'originalOccurrence', 'editorFields', 'updatedAt'] as const;

function invalid(field: string): never {
  throw new DomainError('INVALID_INPUT', field);
}

/** An object with exactly these members, all present. */
function exactObject(value: unknown, members: readonly string[], field: string): { [member: string]: unknown } {
  if (!isJsonObject(value)) invalid(field);
  const keys = Object.keys(value);
  if (keys.length !== members.length || !members.every((member) => Object.hasOwn(value, member))) invalid(field);
  return value;
}

function fitsRule(value: unknown, rule: FieldRule): boolean {
  if (rule === 'text') return typeof value === 'string';
  if (rule === 'whole') return typeof value === 'number' && Number.isSafeInteger(value) && value >= 0;
  if (rule === 'flag') return typeof value === 'boolean';
  return typeof value === 'string' && rule.includes(value);
}

function checkFields(value: unknown, field: string): void {
  const fields = exactObject(value, editorFieldNames, field);
  for (const name of editorFieldNames) {
    if (!fitsRule(fields[name], editorFieldRules[name])) invalid(`${field}.${name}`);
  }
}

function byteLength(value: unknown, field: string): number {
  try {
    return utf8ByteLength(canonicalJson(value));
  } catch {
    invalid(field);
  }
}

function checkItem(item: unknown, field: string, ids: Set<string>): void {
  const draft = exactObject(item, draftMembers, field);
  const id = validateUuid(draft.draftId, `${field}.draftId`);
  if (ids.has(id)) invalid(`${field}.draftId`);
  ids.add(id);
  if (draft.recordId !== null) validateUuid(draft.recordId, `${field}.recordId`);
  if (draft.baseContent !== null) {
    const base = validateRecord(draft.baseContent);
    if (typeof draft.recordId !== 'string' || base.id !== draft.recordId.toLowerCase()) invalid(`${field}.baseContent`);
  }
  if (draft.originalOccurrence !== null) {
    const occurrence = draft.originalOccurrence;
    if (draft.baseContent === null) invalid(`${field}.originalOccurrence`);
    try {
      validateSchedule(occurrence);
    } catch {
      invalid(`${field}.originalOccurrence`);
    }
  }
  const editorFields = exactObject(draft.editorFields, ['draft', 'date', 'scope'], `${field}.editorFields`);
  validateDate(editorFields.date, `${field}.editorFields.date`);
  if (editorFields.scope !== 'one' && editorFields.scope !== 'following' && editorFields.scope !== 'all') {
    invalid(`${field}.editorFields.scope`);
  }
  checkFields(editorFields.draft, `${field}.editorFields.draft`);
  validateInstant(draft.updatedAt, `${field}.updatedAt`);
}

/**
 * The drafts namespace checked (a missing one is version 1 without items), as a deep copy.
 * Limits first (count, total size, size per draft), then each draft's members.
 */
export function validateDrafts(value: unknown): Drafts {
  if (value === undefined || value === null) return { version: 1, items: [] };
  const namespace = exactObject(value, ['version', 'items'], 'drafts');
  if (namespace.version !== 1) invalid('drafts.version');
  const items = namespace.items;
  if (!Array.isArray(items) || items.length > MAX_DRAFTS) invalid('drafts.items');
  if (byteLength(value, 'drafts') > MAX_DRAFTS_BYTES) invalid('drafts');
  items.forEach((item, index) => {
    if (byteLength(item, `drafts.items.${index}`) > MAX_DRAFT_BYTES) invalid(`drafts.items.${index}`);
  });
  const ids = new Set<string>();
  items.forEach((item, index) => checkItem(item, `drafts.items.${index}`, ids));
  return structuredClone({ version: 1, items: items as EditorDraft[] });
}

/** The draft was started from a record that has since changed or gone. */
export function draftConflicts(draft: EditorDraft, records: readonly Record[]): boolean {
  if (draft.baseContent === null) return false;
  const current = records.find((record) => record.id === draft.baseContent?.id);
  return current === undefined || canonicalJson(current) !== canonicalJson(draft.baseContent);
}
