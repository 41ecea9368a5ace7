// The batch pieces every saved record shares: the record row, a revision (at most 20 kept per
// record) and a new outbox entry, and the record-change batch of a local edit built from them.
import { validateRecord, validateUuid, type Record } from '../../record';
import { makeRow } from './canonicalCopy';
import { findConflictItem } from './conflictRows';
import { recordOutboxItems } from './outboxRows';
import { findStoredRecord } from './recordRows';
import { damaged } from './rowReading';
import { REVISIONS_PER_RECORD, type OutboxEntry, type OutboxState, type Revision, type StoredRecord } from './rowValues';
import { refuseDowngrade } from './schemaDowngrade';
import type { Batch, Delta, Revisions, Row, WorkspaceSnapshot } from '../contract/types';

/** The repository's clock and id source, as the batch builders use them. */
export interface ChangeSources {
  readonly now: () => string;
  readonly id: () => string;
}

/** Sequence of a matching revision row; the rows are not checked otherwise. */
function revisionSequence(row: Row): number {
  const sequence = (row.value as { sequence?: unknown }).sequence;
  if (!Number.isSafeInteger(sequence)) damaged();
  return sequence as number;
}

function isRevisionOf(row: Row, recordId: string): boolean {
  const value = row.value;
  return typeof value === 'object' && value !== null && !Array.isArray(value) && value.recordId === recordId;
}

/**
 * The revisions delta of one saved record: a new revision with `sequence` = the generation the
 * commit will create, and the removal of the oldest ones beyond 20 for the record.
 */
export function revisionStep(
  snapshot: WorkspaceSnapshot,
  record: Record,
  serverVersion: number,
  savedAt: string,
  sources: ChangeSources,
): Revisions {
  const existing = snapshot.revisions
    .filter((row) => isRevisionOf(row, record.id))
    .map((row, index) => ({ id: row.id, sequence: revisionSequence(row), index }))
    .sort((a, b) => a.sequence - b.sequence || a.index - b.index);
  const revision: Revision = { recordId: record.id, content: record, serverVersion, savedAt, sequence: snapshot.generation + 1 };
  const excess = Math.max(0, existing.length - (REVISIONS_PER_RECORD - 1));
  return { append: [makeRow(sources.id(), revision)], remove: existing.slice(0, excess).map((row) => row.id) };
}

/** A new outbox entry for the saved record, made on `baseVersion`. */
export function newOutboxEntry(
  snapshot: WorkspaceSnapshot,
  record: Record,
  baseVersion: number,
  state: OutboxState,
  sources: ChangeSources,
): OutboxEntry {
  return {
    mutationId: validateUuid(sources.id(), 'id'),
    recordId: record.id,
    baseVersion,
    operation: 'upsert',
    content: record,
    state,
    attempts: 0,
    sent: false,
    sequence: snapshot.generation + 1,
    nextAttemptAt: null,
    lastError: null,
  };
}

/** The rows of one saved record: its record row, its revision step and a new outbox entry. */
export interface SavedRecordRows {
  record: Row;
  revisions: Revisions;
  entry: Row;
}

export function savedRecordRows(
  snapshot: WorkspaceSnapshot,
  saved: Record,
  serverVersion: number,
  state: OutboxState,
  savedAt: string,
  sources: ChangeSources,
): SavedRecordRows {
  const stored: StoredRecord = { content: saved, serverVersion };
  const revisions = revisionStep(snapshot, saved, serverVersion, savedAt, sources);
  const entry = newOutboxEntry(snapshot, saved, serverVersion, state, sources);
  return { record: makeRow(saved.id, stored), revisions, entry: makeRow(entry.mutationId, entry) };
}

/**
 * The record-change batch of a local edit: the record saved with its stored `createdAt` and
 * `updatedAt` = now, a revision, a new outbox entry on the stored server version (superseding
 * the record's last entry when that one is queued and was never sent), and, while the record
 * has an open conflict, that conflict with its local content replaced.
 */
export function recordChangeBatch(snapshot: WorkspaceSnapshot, record: unknown, sources: ChangeSources): Batch {
  // Checked first, so the stored row is looked up under the record's normal (lower-case) id.
  const candidate = validateRecord(record);
  const stored = findStoredRecord(snapshot, candidate.id);
  if (stored !== null) refuseDowngrade(stored.content, candidate);
  const time = sources.now();
  const createdAt = stored?.content.createdAt ?? candidate.createdAt;
  const saved = validateRecord({ ...candidate, createdAt, updatedAt: time });
  const last = recordOutboxItems(snapshot, saved.id).at(-1);
  const superseded = last !== undefined && last.entry.state === 'queued' && last.entry.sent === false ? last : null;
  const conflict = findConflictItem(snapshot, saved.id);
  const serverVersion = stored?.serverVersion ?? 0;

  const rows = savedRecordRows(snapshot, saved, serverVersion, conflict ? 'conflict' : 'queued', time, sources);
  const batch: Batch = {
    records: { upsert: [rows.record], remove: [] },
    revisions: rows.revisions,
    outbox: { upsert: [rows.entry], remove: superseded ? [superseded.entry.mutationId] : [] },
  };
  if (conflict) batch.conflicts = { upsert: [makeRow(saved.id, { ...conflict.conflict, local: saved })], remove: [] };
  return batch;
}

function joinDeltas(deltas: (Delta | undefined)[]): Delta {
  return { upsert: deltas.flatMap((delta) => delta?.upsert ?? []), remove: deltas.flatMap((delta) => delta?.remove ?? []) };
}

/** One batch of the record, revision and outbox changes of several record-change batches. */
export function joinRecordBatches(batches: readonly Batch[]): Batch {
  return {
    records: joinDeltas(batches.map((batch) => batch.records)),
    revisions: {
      append: batches.flatMap((batch) => batch.revisions?.append ?? []),
      remove: batches.flatMap((batch) => batch.revisions?.remove ?? []),
    },
    outbox: joinDeltas(batches.map((batch) => batch.outbox)),
  };
}
