// The stored form of a workspace and the check every loaded or received snapshot passes.
import { canonicalJson } from './canonicalJson';
import { readRows, requireKnownKeys, rowCollections } from './commitRequest';
import { storageLimits, utf8ByteLength } from './limits';
import { isStorageId } from './storageId';
import { StorageError } from './storageError';
import type { WorkspaceSnapshot } from './types';

const snapshotKeys = [
  'schemaVersion',
  'workspaceId',
  'generation',
  'accountId',
  'records',
  'revisions',
  'outbox',
  'conflicts',
  'settings',
  'cursor',
];

/** The state of a workspace that was never committed to. */
export function emptySnapshot(workspaceId: string): WorkspaceSnapshot {
  return {
    schemaVersion: 1,
    workspaceId,
    generation: 0,
    accountId: null,
    records: [],
    revisions: [],
    outbox: [],
    conflicts: [],
    settings: null,
    cursor: null,
  };
}

/**
 * A checked deep copy of a stored or received snapshot, its object members in canonical order.
 * A snapshot that breaks the contract is damaged data: "STORAGE_IO", except a schema version
 * other than 1, which is "SCHEMA_UNSUPPORTED".
 */
export function validateSnapshot(value: unknown, workspaceId: string): WorkspaceSnapshot {
  try {
    checkSnapshot(value, workspaceId);
    return JSON.parse(canonicalJson(value)) as WorkspaceSnapshot;
  } catch (error) {
    if (error instanceof StorageError && error.code === 'SCHEMA_UNSUPPORTED') throw error;
    throw new StorageError('STORAGE_IO');
  }
}

function damaged(): never {
  throw new StorageError('STORAGE_IO');
}

function checkSnapshot(value: unknown, workspaceId: string): void {
  const snapshot = requireKnownKeys(value, snapshotKeys);
  if (snapshot.schemaVersion !== 1) throw new StorageError('SCHEMA_UNSUPPORTED');
  if (snapshot.workspaceId !== workspaceId) damaged();
  const generation = snapshot.generation;
  if (!Number.isSafeInteger(generation) || (generation as number) < 0) damaged();
  if (snapshot.accountId !== null && !isStorageId(snapshot.accountId)) damaged();
  for (const collection of rowCollections) {
    const ids = new Set(readRows(snapshot[collection]).map((row) => row.id));
    if (ids.size !== (snapshot[collection] as unknown[]).length) damaged();
  }
  if (!Object.prototype.hasOwnProperty.call(snapshot, 'settings')) damaged();
  const cursor = snapshot.cursor;
  if (cursor !== null && (typeof cursor !== 'string' || utf8ByteLength(cursor) > storageLimits.cursorBytes)) {
    damaged();
  }
}
