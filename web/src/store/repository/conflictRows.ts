// Reading "conflicts" rows back as `SyncConflict` values.
import { validateRecordEnvelope, type RecordEnvelope } from '../../account/recordEnvelope';
import { validateRecord, type Record } from '../../record';
import { jsonCopy } from './canonicalCopy';
import { damaged, rememberedReader, storedObject } from './rowReading';
import type { SyncConflict } from './rowValues';
import type { Row, WorkspaceSnapshot } from '../contract/types';

/** A checked conflict row: the stored value as it is, beside its checked local and remote. */
export interface ConflictItem {
  readonly conflict: SyncConflict;
  readonly local: Record;
  readonly remote: RecordEnvelope;
}

const readConflictRow = rememberedReader((row: Row): ConflictItem => {
  const value = storedObject(row.value);
  if (value.recordId !== row.id) damaged();
  const storedLocal = storedObject(value.local);
  const storedRemote = storedObject(value.remote);
  if (storedLocal.id !== row.id || storedObject(storedRemote.content).id !== row.id) damaged();
  const local = Object.freeze(validateRecord(storedLocal));
  const remote = Object.freeze(validateRecordEnvelope(storedRemote));
  return Object.freeze({ conflict: value as unknown as SyncConflict, local, remote });
});

/** Every conflict row checked, in row order; the conflicts are the stored values, not copies. */
export function conflictItems(snapshot: WorkspaceSnapshot): ConflictItem[] {
  return snapshot.conflicts.map(readConflictRow);
}

/** The record's open conflict, after checking every conflict row. */
export function findConflictItem(snapshot: WorkspaceSnapshot, recordId: string): ConflictItem | null {
  return conflictItems(snapshot).find((item) => item.conflict.recordId === recordId) ?? null;
}

/**
 * All conflicts in row order, as deep copies of the stored values. "STORAGE_IO" when the ids
 * disagree with the row id or `local` or `remote` is missing; otherwise the record and
 * envelope checks' own errors.
 */
export function readConflicts(snapshot: WorkspaceSnapshot): SyncConflict[] {
  return conflictItems(snapshot).map((item) => jsonCopy(item.conflict));
}
