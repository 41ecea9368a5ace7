// Reading "records" rows back as `StoredRecord` values.
import { validateRecord } from '../../record';
import { deepFreeze } from '../drivers/cachingDriver';
import { damaged, isCount, rememberedReader, storedObject } from './rowReading';
import type { StoredRecord } from './rowValues';
import type { Row, WorkspaceSnapshot } from '../contract/types';

const readCheckedRow = rememberedReader((row: Row): StoredRecord => {
  const value = storedObject(row.value);
  const serverVersion = value.serverVersion;
  if (!isCount(serverVersion, 0)) damaged();
  const content = validateRecord(value.content);
  if (content.id !== row.id) damaged();
  return deepFreeze({ content, serverVersion });
});

/**
 * One "records" row as a `StoredRecord` holding the checked record (frozen; members of the
 * value other than the two are ignored). "STORAGE_IO" for a malformed value or a content id
 * other than the row id; a refused content fails with the record check's own error.
 */
export function readRecordRow(row: Row): StoredRecord {
  return readCheckedRow(row);
}

/** Every "records" row of the snapshot, in row order. */
export function readRecordRows(snapshot: WorkspaceSnapshot): StoredRecord[] {
  return snapshot.records.map(readCheckedRow);
}

/** The stored record with the id, read, or null when the workspace has none. */
export function findStoredRecord(snapshot: WorkspaceSnapshot, recordId: string): StoredRecord | null {
  const row = snapshot.records.find((candidate) => candidate.id === recordId);
  return row === undefined ? null : readCheckedRow(row);
}
