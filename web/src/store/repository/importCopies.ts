// Adding copies of records under new ids, with settings namespaces, in one commit. The copies,
// their ids and their times are made once, before any load, so a rebuild after a generation
// conflict commits the same copies.
import { DomainError } from '../../errors/domainError';
import { validateRecord, type Record } from '../../record';
import { isJsonObject } from '../../record/objectKeys';
import { canonicalCopy, sameCanonical } from './canonicalCopy';
import { savedRecordRows, type ChangeSources } from './recordChange';
import { remapCopies } from './recordCopies';
import { isSettingsNamespace, namespaceValue, settingsObject, withMember, type SettingsObject } from './settingsNamespaces';
import type { Batch, JsonValue, Row, WorkspaceSnapshot } from '../contract/types';

export const MAX_IMPORT_RECORDS = 200;

export interface ImportCopiesOptions {
  /** Namespaces to set, each whole. */
  namespaces?: { [namespace: string]: unknown };
  /** The value each named namespace must still hold (null when absent). */
  expectedNamespaces?: { [namespace: string]: unknown };
  /** Links to records outside the import: dropped ("remove", the default) or kept ("keep"). */
  unresolvedRelations?: 'remove' | 'keep';
  /** Required by "keep": the workspace the records come from, which must be this one. */
  sourceWorkspaceId?: string;
}

/** What the checks made of an import: the copies and the settings changes to apply. */
export interface ImportPlan {
  readonly copies: readonly Record[];
  readonly keepUnresolved: boolean;
  readonly settings: JsonValue | undefined;
  readonly namespaces: SettingsObject | undefined;
  readonly expectedNamespaces: SettingsObject | undefined;
}

function refuse(field: string): never {
  throw new DomainError('INVALID_INPUT', field);
}

function optionalCopy(value: unknown): JsonValue | undefined {
  return value === undefined ? undefined : canonicalCopy(value);
}

/** The checks before any load, in their fixed order; answers the copies to commit. */
export function planImport(
  records: unknown,
  settings: unknown,
  options: ImportCopiesOptions,
  workspaceId: string,
  sources: ChangeSources,
): ImportPlan {
  const settingsCopy = optionalCopy(settings);
  const namespaces = optionalCopy(options.namespaces);
  const expectedNamespaces = optionalCopy(options.expectedNamespaces);
  if (namespaces !== undefined && (!isJsonObject(namespaces) || !Object.keys(namespaces).every(isSettingsNamespace))) {
    refuse('settings.namespace');
  }
  if (expectedNamespaces !== undefined) {
    if (!isJsonObject(expectedNamespaces) || namespaces === undefined) refuse('settings.baseline');
    const named = Object.keys(namespaces as SettingsObject);
    if (!Object.keys(expectedNamespaces).every((name) => named.includes(name))) refuse('settings.baseline');
  }
  const relations = options.unresolvedRelations;
  if (relations !== undefined && relations !== 'remove' && relations !== 'keep') refuse('import.relations');
  const keepUnresolved = relations === 'keep';
  if (keepUnresolved && options.sourceWorkspaceId !== workspaceId) refuse('import.workspace');

  if (!Array.isArray(records) || records.length > MAX_IMPORT_RECORDS) refuse('import.records');
  const originals = records.map((record) => validateRecord(record));
  const sourceIds = new Set(originals.map((record) => record.id));
  if (sourceIds.size !== originals.length) refuse('import.duplicateId');
  const copies = remapCopies(originals, sources.id, sources.now(), keepUnresolved);
  const copyIds = new Set(copies.map((copy) => copy.id));
  if (copyIds.size !== copies.length || copies.some((copy) => sourceIds.has(copy.id))) refuse('import.id');

  return {
    copies,
    keepUnresolved,
    settings: settingsCopy,
    namespaces: namespaces as SettingsObject | undefined,
    expectedNamespaces: expectedNamespaces as SettingsObject | undefined,
  };
}

/** The new settings value, or undefined when the import sets no settings. */
function importedSettings(snapshot: WorkspaceSnapshot, plan: ImportPlan): SettingsObject | undefined {
  if (plan.settings === undefined && plan.namespaces === undefined) return undefined;
  const stored = settingsObject(snapshot.settings);
  let next = stored;
  if (plan.settings !== undefined) {
    if (!isJsonObject(plan.settings)) refuse('settings');
    for (const [name, value] of Object.entries(plan.settings as SettingsObject)) next = withMember(next, name, value);
  }
  for (const [name, value] of Object.entries(plan.namespaces ?? {})) {
    const expected = plan.expectedNamespaces;
    if (expected !== undefined && Object.prototype.hasOwnProperty.call(expected, name)) {
      if (!sameCanonical(namespaceValue(stored, name), expected[name])) throw new DomainError('VERSION_CONFLICT', `settings.${name}`);
    }
    next = withMember(next, name, value);
  }
  return next;
}

export function importBatch(snapshot: WorkspaceSnapshot, plan: ImportPlan, sources: ChangeSources): Batch | null {
  const settings = importedSettings(snapshot, plan);
  const storedIds = new Set(snapshot.records.map((row) => row.id));
  const copyIds = new Set(plan.copies.map((copy) => copy.id));
  if (plan.keepUnresolved) {
    for (const copy of plan.copies) {
      if (copy.schemaVersion !== 2) continue;
      for (const link of copy.experience.related) {
        if (!copyIds.has(link.recordId) && !storedIds.has(link.recordId)) refuse('import.relations');
      }
    }
  }
  const settingsBatch: Batch = settings === undefined ? {} : { settings: { value: canonicalCopy(settings) } };
  if (plan.copies.length === 0) return settings === undefined ? null : settingsBatch;
  if (plan.copies.some((copy) => storedIds.has(copy.id))) throw new DomainError('VERSION_CONFLICT', 'import.id');

  const takenIds = new Set([...snapshot.revisions, ...snapshot.outbox].map((row) => row.id));
  const time = sources.now();
  const records: Row[] = [];
  const revisions: Row[] = [];
  const outbox: Row[] = [];
  for (const copy of plan.copies) {
    const rows = savedRecordRows(snapshot, copy, 0, 'queued', time, sources);
    if (takenIds.has(rows.revisions.append[0].id) || takenIds.has(rows.entry.id)) refuse('import.id');
    records.push(rows.record);
    revisions.push(...rows.revisions.append);
    outbox.push(rows.entry);
  }
  return {
    ...settingsBatch,
    records: { upsert: records, remove: [] },
    revisions: { append: revisions, remove: [] },
    outbox: { upsert: outbox, remove: [] },
  };
}
