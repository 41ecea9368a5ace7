// Taking the sync service's acknowledgement of a pushed change: the record row takes the
// confirmed version, the entry leaves the outbox and the record's next entry is rebased on it.
import type { RecordEnvelope } from '../../account/recordEnvelope';
import { DomainError } from '../../errors/domainError';
import { makeRow, sameCanonical } from './canonicalCopy';
import { findConflictItem } from './conflictRows';
import { outboxItems } from './outboxRows';
import { findStoredRecord } from './recordRows';
import type { OutboxEntry } from './rowValues';
import { refuseDowngrade } from './schemaDowngrade';
import { StorageError } from '../contract/storageError';
import type { Batch, WorkspaceSnapshot } from '../contract/types';

/** Only the workspace's own account may send it records; a guest workspace takes none. */
export function authorizeRemote(snapshot: WorkspaceSnapshot, remote: { ownerId: unknown }): void {
  if (snapshot.accountId === null || snapshot.accountId !== remote.ownerId) throw new DomainError('INVALID_INPUT', 'ownerId');
}

/**
 * The batch that takes the acknowledgement of an entry, or null when the entry is gone.
 * The version must be the entry's base version + 1 and the entry its record's head. The
 * service's content is kept unless the record was edited again meanwhile. An acknowledgement
 * of exactly an open conflict's remote settles that conflict.
 */
export function acknowledgementBatch(snapshot: WorkspaceSnapshot, mutationId: string, envelope: RecordEnvelope): Batch | null {
  authorizeRemote(snapshot, envelope);
  const items = outboxItems(snapshot);
  const item = items.find((candidate) => candidate.entry.mutationId === mutationId);
  if (item === undefined) return null;
  const { recordId, baseVersion, content: sentContent } = item.mutation;
  const recordItems = items.filter((candidate) => candidate.mutation.recordId === recordId);
  if (envelope.content.id !== recordId || envelope.version !== baseVersion + 1 || recordItems[0] !== item) {
    throw new DomainError('INVALID_INPUT', 'acknowledgement');
  }

  const stored = findStoredRecord(snapshot, recordId);
  if (stored === null) throw new StorageError('STORAGE_IO');
  if (stored.serverVersion > envelope.version) throw new DomainError('INVALID_INPUT', 'version');
  refuseDowngrade(sentContent, envelope.content);
  const kept = sameCanonical(stored.content, sentContent) ? envelope.content : stored.content;

  const [, next, ...later] = recordItems;
  if (next !== undefined && (next.entry.state === 'sending' || next.entry.sent)) throw new DomainError('INVALID_INPUT', 'outbox');
  const conflict = findConflictItem(snapshot, recordId);
  const settled =
    conflict !== null && conflict.remote.version === envelope.version && sameCanonical(conflict.remote.content, envelope.content);

  const changed: OutboxEntry[] = [];
  if (next !== undefined) {
    changed.push({ ...next.entry, baseVersion: envelope.version, state: settled ? 'queued' : next.entry.state });
  }
  if (settled) {
    // Entries held behind the settled conflict would otherwise wait for a conflict that no longer exists.
    for (const { entry } of later) if (entry.state === 'conflict') changed.push({ ...entry, state: 'queued' });
  }

  const batch: Batch = {
    records: { upsert: [makeRow(recordId, { content: kept, serverVersion: envelope.version })], remove: [] },
    outbox: { upsert: changed.map((entry) => makeRow(entry.mutationId, entry)), remove: [mutationId] },
  };
  if (settled) batch.conflicts = { upsert: [], remove: [recordId] };
  return batch;
}
