// Settling an open conflict by the user's choice: the service's record, the local one on the
// service's version, or both (the local content as a copy under a new id).
import { DomainError } from '../../errors/domainError';
import { toRecordV2, validateRecord, type Record } from '../../record';
import { authorizeRemote } from './acknowledgement';
import { makeRow } from './canonicalCopy';
import { findConflictItem } from './conflictRows';
import { recordOutboxItems } from './outboxRows';
import { revisionStep, savedRecordRows, type ChangeSources } from './recordChange';
import { remapCopies } from './recordCopies';
import { findStoredRecord } from './recordRows';
import { refuseDowngrade } from './schemaDowngrade';
import { StorageError } from '../contract/storageError';
import type { Batch, Row, WorkspaceSnapshot } from '../contract/types';

export type ConflictResolution = 'remote' | 'local' | 'copy';

const resolutions: readonly string[] = ['remote', 'local', 'copy'];

export function resolveConflictBatch(
  snapshot: WorkspaceSnapshot,
  recordId: string,
  resolution: unknown,
  sources: ChangeSources,
): Batch {
  const item = findConflictItem(snapshot, recordId);
  if (item === null) throw new DomainError('INVALID_INPUT', 'recordId');
  authorizeRemote(snapshot, item.remote);
  if (findStoredRecord(snapshot, recordId) === null) throw new StorageError('STORAGE_IO');
  if (typeof resolution !== 'string' || !resolutions.includes(resolution)) throw new DomainError('INVALID_INPUT', 'resolution');

  const { local, remote } = item;
  const time = sources.now();
  const removedEntries = recordOutboxItems(snapshot, recordId).map(({ entry }) => entry.mutationId);
  const conflicts = { upsert: [], remove: [recordId] };
  const remoteRow = makeRow(recordId, { content: remote.content, serverVersion: remote.version });
  const keepsExperience = local.schemaVersion === 2 && remote.content.schemaVersion === 1;

  if (resolution === 'remote' && !keepsExperience) {
    return {
      records: { upsert: [remoteRow], remove: [] },
      revisions: revisionStep(snapshot, remote.content, remote.version, time, sources),
      outbox: { upsert: [], remove: removedEntries },
      conflicts,
    };
  }

  let kept: Record;
  let base = remote.version;
  const otherRows: Row[] = [];
  if (resolution === 'remote') {
    kept = toRecordV2(remote.content, local.schemaVersion === 2 ? local.experience : undefined);
  } else if (resolution === 'local') {
    refuseDowngrade(remote.content, local);
    kept = local;
  } else {
    [kept] = remapCopies([local], sources.id, time, true);
    base = 0;
    otherRows.push(remoteRow);
  }
  const saved = validateRecord({ ...kept, updatedAt: time });
  const rows = savedRecordRows(snapshot, saved, base, 'queued', time, sources);
  return {
    records: { upsert: [rows.record, ...otherRows], remove: [] },
    revisions: rows.revisions,
    outbox: { upsert: [rows.entry], remove: removedEntries },
    conflicts,
  };
}
