// Reading "outbox" rows back as `OutboxEntry` values, in outbox order: by `sequence`, then by
// `mutationId`. The first entry of a record in that order is its head; only heads are sent.
import { validateMutation, type Mutation } from '../../account/mutation';
import { instantOrderKey } from '../../time';
import { isOneOf } from '../../record/checks';
import { jsonCopy } from './canonicalCopy';
import { damaged, isCount, rememberedReader, storedObject } from './rowReading';
import { MAX_SEND_ATTEMPTS, type OutboxEntry, type OutboxState } from './rowValues';
import type { Row, WorkspaceSnapshot } from '../contract/types';

const outboxStates: readonly OutboxState[] = ['queued', 'sending', 'failed', 'conflict'];

/** A checked outbox row: the stored value as it is, beside its checked `Mutation`. */
export interface OutboxItem {
  readonly entry: OutboxEntry;
  readonly mutation: Mutation;
}

const readOutboxRow = rememberedReader((row: Row): OutboxItem => {
  const value = storedObject(row.value);
  if (value.mutationId !== row.id) damaged();
  if (!isOneOf(value.state, outboxStates) || typeof value.sent !== 'boolean') damaged();
  if (!isCount(value.attempts, 0, MAX_SEND_ATTEMPTS) || !isCount(value.sequence, 1)) damaged();
  const { mutationId, recordId, baseVersion, operation, content } = value;
  const mutation = Object.freeze(validateMutation({ mutationId, recordId, baseVersion, operation, content }));
  return Object.freeze({ entry: value as unknown as OutboxEntry, mutation });
});

function outboxOrder(a: OutboxItem, b: OutboxItem): number {
  if (a.entry.sequence !== b.entry.sequence) return a.entry.sequence - b.entry.sequence;
  return a.entry.mutationId < b.entry.mutationId ? -1 : a.entry.mutationId > b.entry.mutationId ? 1 : 0;
}

/** Every outbox row checked, in outbox order; the entries are the stored values, not copies. */
export function outboxItems(snapshot: WorkspaceSnapshot): OutboxItem[] {
  return snapshot.outbox.map(readOutboxRow).sort(outboxOrder);
}

/** The record's entries in outbox order, after checking every row of the outbox. */
export function recordOutboxItems(snapshot: WorkspaceSnapshot, recordId: string): OutboxItem[] {
  return snapshot.outbox
    .map(readOutboxRow)
    .filter((item) => item.mutation.recordId === recordId)
    .sort(outboxOrder);
}

/** The first entry of each record, in outbox order. */
export function headItems(items: readonly OutboxItem[]): OutboxItem[] {
  const seen = new Set<string>();
  return items.filter((item) => {
    if (seen.has(item.mutation.recordId)) return false;
    seen.add(item.mutation.recordId);
    return true;
  });
}

/** The sort key of a stored `nextAttemptAt`; an unreadable one is damaged data. */
export function storedInstantKey(value: unknown): string {
  if (typeof value !== 'string') damaged();
  try {
    return instantOrderKey(value);
  } catch {
    damaged();
  }
}

/**
 * All outbox entries in outbox order, as deep copies of the stored values. A row that breaks
 * the rules fails with "STORAGE_IO", or with the mutation check's own error.
 */
export function readOutbox(snapshot: WorkspaceSnapshot): OutboxEntry[] {
  return outboxItems(snapshot).map((item) => jsonCopy(item.entry));
}
