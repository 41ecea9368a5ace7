// Scheduling of the outbox: which entries are due, marking them as being sent, recording
// failures with their retry instant, recovering an interrupted run and the retry by hand.
import { DomainError } from '../../errors/domainError';
import { instantOrderKey, validateInstant } from '../../time';
import { isJsonObject } from '../../record/objectKeys';
import { canonicalCopy, jsonCopy, makeRow } from './canonicalCopy';
import { headItems, outboxItems, storedInstantKey, type OutboxItem } from './outboxRows';
import { MAX_SEND_ATTEMPTS, type OutboxEntry, type OutboxError } from './rowValues';
import { StorageError } from '../contract/storageError';
import type { Batch, WorkspaceSnapshot } from '../contract/types';

const retryableCodes = ['NETWORK_ERROR', 'RATE_LIMITED'];

function upsertEntries(entries: readonly OutboxEntry[]): Batch {
  return { outbox: { upsert: entries.map((entry) => makeRow(entry.mutationId, entry)), remove: [] } };
}

function findItem(snapshot: WorkspaceSnapshot, mutationId: string): OutboxItem | undefined {
  return outboxItems(snapshot).find((item) => item.entry.mutationId === mutationId);
}

function isDue(entry: OutboxEntry, nowKey: string): boolean {
  if (entry.state !== 'queued' || entry.attempts >= MAX_SEND_ATTEMPTS) return false;
  return entry.nextAttemptAt === null || storedInstantKey(entry.nextAttemptAt) <= nowKey;
}

/**
 * The due head entries, as copies in outbox order: queued, fewer than 8 attempts, and no
 * retry instant later than `now` (compared as instants).
 */
export function dueEntries(snapshot: WorkspaceSnapshot, now: string): OutboxEntry[] {
  const nowKey = instantOrderKey(now, 'now');
  return headItems(outboxItems(snapshot))
    .filter((item) => isDue(item.entry, nowKey))
    .map((item) => jsonCopy(item.entry));
}

export function markSendingBatch(snapshot: WorkspaceSnapshot, mutationId: string, now: string): Batch {
  const entry = dueEntries(snapshot, now).find((due) => due.mutationId === mutationId);
  if (entry === undefined) throw new DomainError('INVALID_INPUT', 'mutationId');
  return upsertEntries([{ ...entry, state: 'sending', sent: true, attempts: entry.attempts + 1, nextAttemptAt: null }]);
}

/** Entries left "sending" by a run that stopped go back to "queued", or to "failed" after 8 attempts. */
export function recoverSendingBatch(snapshot: WorkspaceSnapshot): Batch | null {
  const recovered = outboxItems(snapshot)
    .filter((item) => item.entry.state === 'sending')
    .map((item): OutboxEntry => ({
      ...item.entry,
      state: item.entry.attempts >= MAX_SEND_ATTEMPTS ? 'failed' : 'queued',
      nextAttemptAt: null,
    }));
  return recovered.length === 0 ? null : upsertEntries(recovered);
}

/** The error value as it is stored: a canonical copy of a plain JSON object. */
export function storedErrorValue(error: unknown): OutboxError {
  if (!isJsonObject(error)) throw new StorageError('INVALID_INPUT');
  return canonicalCopy<OutboxError>(error);
}

/**
 * Records a failure: "queued" again at the retry instant when the code is "NETWORK_ERROR" or
 * "RATE_LIMITED", a retry instant is given and fewer than 8 attempts were made; else "failed".
 * An unknown mutation id changes nothing.
 */
export function recordFailureBatch(
  snapshot: WorkspaceSnapshot,
  mutationId: string,
  error: OutboxError,
  retryAt: unknown,
): Batch | null {
  const item = findItem(snapshot, mutationId);
  if (item === undefined) return null;
  const retryInstant = retryAt === null ? null : validateInstant(retryAt, 'nextAttemptAt');
  const entry = item.entry;
  const retryable = retryableCodes.includes(error.code) && retryInstant !== null && entry.attempts < MAX_SEND_ATTEMPTS;
  return upsertEntries([
    { ...entry, state: retryable ? 'queued' : 'failed', nextAttemptAt: retryable ? retryInstant : null, lastError: error },
  ]);
}

/** The retry by hand: a failed entry is queued again with its attempts reset. */
export function retryBatch(snapshot: WorkspaceSnapshot, mutationId: string): Batch {
  const item = findItem(snapshot, mutationId);
  if (item === undefined || item.entry.state !== 'failed') throw new DomainError('INVALID_INPUT', 'mutationId');
  return upsertEntries([{ ...item.entry, state: 'queued', attempts: 0, nextAttemptAt: null, lastError: null }]);
}
