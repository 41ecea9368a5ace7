// Applies a validated batch to a snapshot the way the host's commit transaction does.
import { canonicalJson } from './canonicalJson';
import { rowCollections } from './commitRequest';
import { maxGeneration } from './limits';
import { StorageError } from './storageError';
import type { Batch, Row, WorkspaceSnapshot } from './types';

function byId(a: Row, b: Row): number {
  return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

/**
 * The snapshot after `batch`, one generation higher; the input is not modified and unchanged
 * rows are shared with it. Throws "INVALID_INPUT" when the batch changes the account of a
 * committed workspace, rewrites a revision, or the generation would leave the safe range.
 */
export function applyBatch(snapshot: WorkspaceSnapshot, batch: Batch): WorkspaceSnapshot {
  if (snapshot.generation >= maxGeneration) throw new StorageError('INVALID_INPUT');
  const next: WorkspaceSnapshot = { ...snapshot };

  if (batch.accountId) {
    const account = batch.accountId.value;
    if (snapshot.generation !== 0 && account !== snapshot.accountId) throw new StorageError('INVALID_INPUT');
    next.accountId = account;
  }

  for (const collection of rowCollections) {
    const change = batch[collection];
    if (!change) continue;
    const rows = new Map(snapshot[collection].map((row) => [row.id, row]));
    const written = 'append' in change ? change.append : change.upsert;
    for (const row of written) {
      const existing = rows.get(row.id);
      if (collection === 'revisions' && existing && canonicalJson(existing.value) !== canonicalJson(row.value)) {
        throw new StorageError('INVALID_INPUT');
      }
      rows.set(row.id, row);
    }
    for (const id of change.remove) rows.delete(id);
    next[collection] = [...rows.values()].sort(byId);
  }

  if (batch.settings) next.settings = batch.settings.value;
  if (batch.cursor) next.cursor = batch.cursor.value;
  next.generation = snapshot.generation + 1;
  return next;
}
