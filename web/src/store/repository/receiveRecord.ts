// Taking a record that the sync service sends: the echo of an own change, old news, a
// conflict with local changes, or a newer version that replaces the local record.
import type { RecordEnvelope } from '../../account/recordEnvelope';
import { acknowledgementBatch, authorizeRemote } from './acknowledgement';
import { makeRow, sameCanonical } from './canonicalCopy';
import { findConflictItem } from './conflictRows';
import { checkCursor } from './cursorCheck';
import { recordOutboxItems } from './outboxRows';
import { revisionStep, type ChangeSources } from './recordChange';
import { findStoredRecord } from './recordRows';
import type { SyncConflict } from './rowValues';
import { refuseDowngrade } from './schemaDowngrade';
import type { Batch, WorkspaceSnapshot } from '../contract/types';

function withCursor(batch: Batch | null, cursor: string | null): Batch | null {
  if (cursor === null) return batch;
  return { ...batch, cursor: { value: cursor } };
}

/** The batch that takes a received record (and sets the cursor when one is given), or null. */
export function receiveBatch(
  snapshot: WorkspaceSnapshot,
  envelope: RecordEnvelope,
  cursor: string | undefined,
  sources: ChangeSources,
): Batch | null {
  authorizeRemote(snapshot, envelope);
  const recordId = envelope.content.id;
  const stored = findStoredRecord(snapshot, recordId);
  const items = recordOutboxItems(snapshot, recordId);
  let newCursor: string | null = null;
  if (cursor !== undefined) {
    const checked = checkCursor(snapshot, cursor);
    if (checked !== snapshot.cursor) newCursor = checked;
  }

  const head = items[0];
  if (
    head !== undefined &&
    head.entry.sent &&
    envelope.version === head.mutation.baseVersion + 1 &&
    sameCanonical(envelope.content, head.mutation.content)
  ) {
    return withCursor(acknowledgementBatch(snapshot, head.mutation.mutationId, envelope), newCursor);
  }

  const conflict = findConflictItem(snapshot, recordId);
  if ((stored !== null && stored.serverVersion >= envelope.version) || (conflict !== null && conflict.remote.version >= envelope.version)) {
    return withCursor(null, newCursor);
  }

  if (stored !== null && items.length > 0) {
    const opened: SyncConflict = { recordId, local: stored.content, remote: envelope, detectedAt: sources.now() };
    return withCursor(
      {
        conflicts: { upsert: [makeRow(recordId, opened)], remove: [] },
        outbox: { upsert: items.map(({ entry }) => makeRow(entry.mutationId, { ...entry, state: 'conflict' })), remove: [] },
      },
      newCursor,
    );
  }

  if (stored !== null) refuseDowngrade(stored.content, envelope.content);
  return withCursor(
    {
      records: { upsert: [makeRow(recordId, { content: envelope.content, serverVersion: envelope.version })], remove: [] },
      revisions: revisionStep(snapshot, envelope.content, envelope.version, sources.now(), sources),
    },
    newCursor,
  );
}
