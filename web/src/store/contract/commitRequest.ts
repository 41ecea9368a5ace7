// The page's check of a commit request, run by every driver before any storage access.
import { canonicalJson } from './canonicalJson';
import { maxGeneration, storageLimits, utf8ByteLength } from './limits';
import { assertStorageId } from './storageId';
import { StorageError } from './storageError';
import type { Batch, CommitRequest, Row, RowCollection } from './types';

const requestKeys = ['schemaVersion', 'workspaceId', 'expectedGeneration', 'commitId', 'batch'];
const batchKeys = ['accountId', 'records', 'revisions', 'outbox', 'conflicts', 'settings', 'cursor'];

/** The row collections in the order a batch's changes are checked and applied. */
export const rowCollections: readonly RowCollection[] = ['records', 'revisions', 'outbox', 'conflicts'];

type Members = Record<string, unknown>;

function invalid(): never {
  throw new StorageError('INVALID_INPUT');
}

/** The value as an object with no own enumerable key outside `keys`; listed keys may be missing. */
export function requireKnownKeys(value: unknown, keys: readonly string[]): Members {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) invalid();
  for (const key of Object.keys(value)) if (!keys.includes(key)) invalid();
  return value as Members;
}

function hasMember(object: Members, key: string): boolean {
  return Object.prototype.hasOwnProperty.call(object, key);
}

/** Checks a row list: ids are storage ids, every row has a value of at most `rowBytes`. */
export function readRows(value: unknown): Row[] {
  if (!Array.isArray(value)) invalid();
  return value.map((element) => {
    const row = requireKnownKeys(element, ['id', 'value']);
    assertStorageId(row.id);
    if (!hasMember(row, 'value')) invalid();
    if (utf8ByteLength(canonicalJson(row.value)) > storageLimits.rowBytes) invalid();
    return { id: row.id, value: row.value } as Row;
  });
}

/** Checks one collection change; no id may appear twice among its rows and removals. */
export function readDelta(value: unknown, appendOnly: boolean): { upsert: Row[]; remove: string[] } {
  const rowsKey = appendOnly ? 'append' : 'upsert';
  const delta = requireKnownKeys(value, [rowsKey, 'remove']);
  const upsert = readRows(delta[rowsKey]);
  const remove = delta.remove;
  if (!Array.isArray(remove)) invalid();
  remove.forEach((id) => assertStorageId(id));
  const seen = new Set<string>();
  for (const id of [...upsert.map((row) => row.id), ...(remove as string[])]) {
    if (seen.has(id)) invalid();
    seen.add(id);
  }
  return { upsert, remove: remove as string[] };
}

function requireSetValue(value: unknown): Members {
  const wrapper = requireKnownKeys(value, ['value']);
  if (!hasMember(wrapper, 'value')) invalid();
  return wrapper;
}

/**
 * Checks a commit request and returns it canonicalised: a fresh plain copy whose batch members
 * stand in canonical order. "SCHEMA_UNSUPPORTED" for a schema version other than the number 1,
 * "INVALID_INPUT" for everything else.
 */
export function validateCommitRequest(request: unknown): CommitRequest {
  const members = requireKnownKeys(request, requestKeys);
  if (members.schemaVersion !== 1) throw new StorageError('SCHEMA_UNSUPPORTED');
  const { workspaceId, commitId, expectedGeneration } = members;
  assertStorageId(workspaceId);
  assertStorageId(commitId);
  if (!Number.isSafeInteger(expectedGeneration) || (expectedGeneration as number) < 0) invalid();
  if ((expectedGeneration as number) >= maxGeneration) invalid();
  requireKnownKeys(members.batch, batchKeys);

  const text = canonicalJson(members.batch);
  if (utf8ByteLength(text) > storageLimits.batchBytes) invalid();
  const batch = JSON.parse(text) as Members;

  let operations = 0;
  for (const collection of rowCollections) {
    if (!hasMember(batch, collection)) continue;
    const delta = readDelta(batch[collection], collection === 'revisions');
    operations += delta.upsert.length + delta.remove.length;
  }
  if (operations > storageLimits.operations) invalid();

  if (hasMember(batch, 'accountId')) {
    const account = requireSetValue(batch.accountId).value;
    if (account !== null) assertStorageId(account);
  }
  if (hasMember(batch, 'cursor')) {
    const cursor = requireSetValue(batch.cursor).value;
    if (cursor !== null && (typeof cursor !== 'string' || utf8ByteLength(cursor) > storageLimits.cursorBytes)) {
      invalid();
    }
  }
  if (hasMember(batch, 'settings')) requireSetValue(batch.settings);

  return {
    schemaVersion: 1,
    workspaceId,
    expectedGeneration: expectedGeneration as number,
    commitId,
    batch: batch as Batch,
  };
}
