// The meaning of the values a workspace's rows hold. The store treats them as opaque JSON;
// the repository is their only writer and reads them back through the readers beside it.
import type { Mutation } from '../../account/mutation';
import type { RecordEnvelope } from '../../account/recordEnvelope';
import type { Record } from '../../record';
import type { JsonValue } from '../contract/types';

/** Value of a "records" row, under the record's id. */
export interface StoredRecord {
  content: Record;
  /** The version the sync service last confirmed; 0 when never confirmed. */
  serverVersion: number;
}

/** Value of a "revisions" row: one saved state of a record; at most 20 are kept per record. */
export interface Revision {
  recordId: string;
  content: Record;
  serverVersion: number;
  savedAt: string;
  /** The workspace generation that the writing commit created. */
  sequence: number;
}

export type OutboxState = 'queued' | 'sending' | 'failed' | 'conflict';

/** The last failure of an outbox entry; `field` and `params` come from the sync service. */
export interface OutboxError {
  code: string;
  field?: string;
  params?: { [name: string]: JsonValue };
}

/** Value of an "outbox" row, under its `mutationId`: one pending change of one record. */
export interface OutboxEntry extends Mutation {
  state: OutboxState;
  /** Times marked sending since creation or the last retry by hand; 0 to 8. */
  attempts: number;
  /** True once the entry was marked sending; never cleared. */
  sent: boolean;
  /** The workspace generation that the creating commit created; orders the outbox. */
  sequence: number;
  /** A queued entry is not due before this instant. */
  nextAttemptAt: string | null;
  /** As recorded; not checked when read. */
  lastError: OutboxError | null;
}

/** Value of a "conflicts" row, under the record's id: the local record against the service's. */
export interface SyncConflict {
  recordId: string;
  /** The local content, replaced by each later local save of the record. */
  local: Record;
  remote: RecordEnvelope;
  detectedAt: string;
}

/** The workspace's settings: nothing saved yet, or an object of namespaces. */
export type WorkspaceSettings = null | { [namespace: string]: JsonValue };

/** Attempts after which an outbox entry is never due again without a retry by hand. */
export const MAX_SEND_ATTEMPTS = 8;

/** Revisions kept per record, the newest included. */
export const REVISIONS_PER_RECORD = 20;
