// The page's one gateway for changing a workspace. Every change is one commit of one batch
// built from a fresh load and committed against that load's generation; the repository keeps
// no state between operations, so any number of repositories, pages and sync runs may change
// one workspace at once and are ordered by the store's generation check alone.
import { validateRecordEnvelope } from '../../account/recordEnvelope';
import { DomainError } from '../../errors/domainError';
import { validateRecord, validateUuid, type Record } from '../../record';
import { acknowledgementBatch, authorizeRemote } from './acknowledgement';
import { canonicalCopy, sameCanonical } from './canonicalCopy';
import { conflictItems } from './conflictRows';
import { resolveConflictBatch, type ConflictResolution } from './conflictResolution';
import { checkCursor } from './cursorCheck';
import { importBatch, planImport, type ImportCopiesOptions } from './importCopies';
import {
  dueEntries,
  markSendingBatch,
  recordFailureBatch,
  recoverSendingBatch,
  retryBatch,
  storedErrorValue,
} from './outboxSchedule';
import { receiveBatch } from './receiveRecord';
import { joinRecordBatches, recordChangeBatch, revisionStep } from './recordChange';
import { findStoredRecord } from './recordRows';
import type { OutboxEntry, OutboxError } from './rowValues';
import { isSettingsNamespace, namespaceValue, settingsObject, withMember } from './settingsNamespaces';
import { StorageError } from '../contract/storageError';
import type { Batch, Revisions, WorkspaceSnapshot, WorkspaceStoreDriver } from '../contract/types';

/** Builds the batch of one change from a snapshot, or null when nothing has to change. */
export type BatchBuilder = (snapshot: WorkspaceSnapshot) => Batch | null;

export type RepositoryDriver = Pick<WorkspaceStoreDriver, 'load' | 'commit'>;

export interface WorkspaceRepositoryOptions {
  workspaceId: string;
  /** The clock; default: the current time as ISO 8601 UTC text with milliseconds. */
  now?: () => string;
  /** The id source of commits, mutations, revisions and copies; default: random version 4 UUIDs. */
  id?: () => string;
}

export interface SaveOptions {
  /** The record as the caller last saw it, or null for a new record. */
  expectedContent?: unknown;
}

export const MAX_SERIES_RECORDS = 3;

function isStorageCode(error: unknown, code: string): boolean {
  return error instanceof StorageError && error.code === code;
}

/**
 * Changes one workspace through a store driver. Not bound to a page or thread of control:
 * operations may interleave freely. Every operation that writes answers the snapshot loaded
 * after its commit, or the one it loaded when nothing had to change.
 */
export class WorkspaceRepository {
  readonly workspaceId: string;
  readonly driver: RepositoryDriver;
  readonly now: () => string;
  readonly id: () => string;

  constructor(driver: RepositoryDriver, options: WorkspaceRepositoryOptions) {
    this.driver = driver;
    this.workspaceId = options.workspaceId;
    this.now = options.now ?? (() => new Date().toISOString());
    this.id = options.id ?? (() => crypto.randomUUID());
  }

  load(): Promise<WorkspaceSnapshot> {
    return this.driver.load(this.workspaceId);
  }

  /**
   * The change pipeline: load, build, commit with a fresh commit id. A generation conflict on
   * the first attempt rebuilds once from a new load; an unknown outcome ("STORAGE_IO") sends
   * the very same commit once more, which the store answers from its receipt if it was applied.
   */
  async change(builder: BatchBuilder): Promise<WorkspaceSnapshot> {
    for (let attempt = 1; ; attempt += 1) {
      const snapshot = await this.load();
      const batch = builder(snapshot);
      if (batch === null) return snapshot;
      const commitId = this.id();
      try {
        await this.driver.commit(this.workspaceId, snapshot.generation, commitId, batch);
      } catch (error) {
        if (attempt === 1 && isStorageCode(error, 'CAS_CONFLICT')) continue;
        if (!isStorageCode(error, 'STORAGE_IO')) throw error;
        await this.driver.commit(this.workspaceId, snapshot.generation, commitId, batch);
      }
      return this.load();
    }
  }

  /** Creates the workspace bound to the account (null: to none), or checks that it is bound to it. */
  async initialize(accountId: string | null = null): Promise<WorkspaceSnapshot> {
    if (accountId !== null) validateUuid(accountId, 'accountId');
    return this.change((snapshot) => {
      if (snapshot.generation === 0) return { accountId: { value: accountId } };
      if (snapshot.accountId !== accountId) throw new DomainError('INVALID_INPUT', 'accountId');
      return null;
    });
  }

  /** The revisions delta of one saved record (no commit). */
  revisionBatch(snapshot: WorkspaceSnapshot, record: Record, serverVersion: number): Revisions {
    return revisionStep(snapshot, record, serverVersion, this.now(), this);
  }

  /** The record-change batch of one record (no commit). */
  saveBatch(snapshot: WorkspaceSnapshot, record: unknown): Batch {
    return recordChangeBatch(snapshot, record, this);
  }

  /** Saves one record if the stored one is still the one the caller expects ("VERSION_CONFLICT" otherwise). */
  async save(record: unknown, options: SaveOptions = { expectedContent: null }): Promise<WorkspaceSnapshot> {
    const saved = validateRecord(record);
    const given = typeof options === 'object' && options !== null && Object.prototype.hasOwnProperty.call(options, 'expectedContent');
    if (!given || options.expectedContent === undefined) {
      throw new DomainError('INVALID_INPUT', 'expectedContent');
    }
    const expected = options.expectedContent === null ? null : validateRecord(options.expectedContent);
    return this.change((snapshot) => {
      const stored = findStoredRecord(snapshot, saved.id);
      if (!sameCanonical(stored?.content ?? null, expected)) throw new DomainError('VERSION_CONFLICT', 'record');
      return this.saveBatch(snapshot, saved);
    });
  }

  /** Replaces a series by the one to three records of its split, in one commit. */
  async saveSeries(records: readonly unknown[], expectedSeries: unknown): Promise<WorkspaceSnapshot> {
    const series = validateRecord(expectedSeries);
    if (!Array.isArray(records)) throw new DomainError('INVALID_INPUT', 'series');
    const list = records.map((record) => validateRecord(record));
    const ids = new Set(list.map((record) => record.id));
    if (list.length < 1 || list.length > MAX_SERIES_RECORDS || ids.size !== list.length || !ids.has(series.id)) {
      throw new DomainError('INVALID_INPUT', 'series');
    }
    return this.change((snapshot) => {
      const stored = findStoredRecord(snapshot, series.id);
      const othersExist = list.some((record) => record.id !== series.id && findStoredRecord(snapshot, record.id) !== null);
      const conflicted = conflictItems(snapshot).some((item) => item.conflict.recordId === series.id);
      if (stored === null || !sameCanonical(stored.content, series) || othersExist || conflicted) {
        throw new DomainError('VERSION_CONFLICT', 'record');
      }
      return joinRecordBatches(list.map((record) => this.saveBatch(snapshot, record)));
    });
  }

  /** Adds copies of up to 200 records under new ids, and sets settings namespaces, in one commit. */
  async importCopies(records: readonly unknown[], settings?: unknown, options: ImportCopiesOptions = {}): Promise<WorkspaceSnapshot> {
    const plan = planImport(records, settings, options, this.workspaceId, this);
    return this.change((snapshot) => importBatch(snapshot, plan, this));
  }

  /** Moves a record to the trash; a record already there stays as it is. */
  async remove(recordId: string): Promise<WorkspaceSnapshot> {
    return this.changeStored(recordId, (content) => (content.deletedAt === null ? { ...content, deletedAt: this.now() } : null));
  }

  /** Takes a record out of the trash; a record not in it stays as it is. */
  async restore(recordId: string): Promise<WorkspaceSnapshot> {
    return this.changeStored(recordId, (content) => (content.deletedAt !== null ? { ...content, deletedAt: null } : null));
  }

  /** Marks a task completed or active; commits also when the status does not change. */
  async setTaskCompleted(recordId: string, completed: boolean): Promise<WorkspaceSnapshot> {
    return this.change((snapshot) => {
      const stored = findStoredRecord(snapshot, recordId);
      if (stored === null) throw new DomainError('INVALID_INPUT', 'recordId');
      if (stored.content.kind !== 'task') throw new DomainError('INVALID_INPUT', 'kind');
      return this.saveBatch(snapshot, { ...stored.content, status: completed ? 'completed' : 'active' });
    });
  }

  private async changeStored(recordId: string, edit: (content: Record) => Record | null): Promise<WorkspaceSnapshot> {
    const id = validateUuid(recordId, 'id');
    return this.change((snapshot) => {
      const stored = findStoredRecord(snapshot, id);
      if (stored === null) throw new DomainError('INVALID_INPUT', 'recordId');
      const edited = edit(stored.content);
      return edited === null ? null : this.saveBatch(snapshot, edited);
    });
  }

  /** Compare-and-set of one settings namespace: replaced whole when it still holds `expected`. */
  async updateSettingsNamespace(name: string, expected: unknown, next: unknown): Promise<WorkspaceSnapshot> {
    if (!isSettingsNamespace(name)) throw new DomainError('INVALID_INPUT', 'settings.namespace');
    const expectedCopy = canonicalCopy(expected);
    const nextCopy = canonicalCopy(next);
    return this.change((snapshot) => {
      const settings = settingsObject(snapshot.settings);
      const stored = namespaceValue(settings, name);
      if (!sameCanonical(stored, expectedCopy)) throw new DomainError('VERSION_CONFLICT', `settings.${name}`);
      if (sameCanonical(stored, nextCopy)) return null;
      return { settings: { value: canonicalCopy(withMember(settings, name, nextCopy)) } };
    });
  }

  /** Replaces the whole settings value, unconditionally. */
  async saveSettings(settings: unknown): Promise<WorkspaceSnapshot> {
    const value = canonicalCopy(settings);
    return this.change(() => ({ settings: { value } }));
  }

  // Outbox and sync.

  /** The due head entries of the outbox (copies, in outbox order); no commit. */
  nextPending(snapshot: WorkspaceSnapshot, now: string = this.now()): OutboxEntry[] {
    return dueEntries(snapshot, now);
  }

  /** Marks a due head entry as being sent; "INVALID_INPUT" "mutationId" when it is not due. */
  async markSending(mutationId: string): Promise<WorkspaceSnapshot> {
    return this.change((snapshot) => markSendingBatch(snapshot, mutationId, this.now()));
  }

  /** Turns entries left "sending" by a run that stopped back to "queued" (or "failed" after 8 attempts). */
  async recoverSending(): Promise<WorkspaceSnapshot> {
    return this.change(recoverSendingBatch);
  }

  /** Records a failed send: queued again at `retryAt` when retryable, else failed. */
  async recordFailure(mutationId: string, error: OutboxError, retryAt: string | null = null): Promise<WorkspaceSnapshot> {
    const lastError = storedErrorValue(error);
    return this.change((snapshot) => recordFailureBatch(snapshot, mutationId, lastError, retryAt));
  }

  /** Queues a failed entry again with its attempts reset. */
  async retry(mutationId: string): Promise<WorkspaceSnapshot> {
    return this.change((snapshot) => retryBatch(snapshot, mutationId));
  }

  authorizeRemote(snapshot: WorkspaceSnapshot, remote: { ownerId: unknown }): void {
    authorizeRemote(snapshot, remote);
  }

  acknowledgeBatch(snapshot: WorkspaceSnapshot, mutationId: string, envelope: unknown): Batch | null {
    return acknowledgementBatch(snapshot, mutationId, validateRecordEnvelope(envelope));
  }

  /** Takes the service's acknowledgement of a pushed entry. */
  async acknowledge(mutationId: string, envelope: unknown): Promise<WorkspaceSnapshot> {
    const remote = validateRecordEnvelope(envelope);
    return this.change((snapshot) => acknowledgementBatch(snapshot, mutationId, remote));
  }

  /** Takes a record the service sent, and moves the cursor when one is given. */
  async receive(envelope: unknown, cursor?: string): Promise<WorkspaceSnapshot> {
    const remote = validateRecordEnvelope(envelope);
    return this.change((snapshot) => receiveBatch(snapshot, remote, cursor, this));
  }

  /** Settles a record's open conflict by keeping the remote record, the local one, or both. */
  async resolveConflict(recordId: string, resolution: ConflictResolution): Promise<WorkspaceSnapshot> {
    return this.change((snapshot) => resolveConflictBatch(snapshot, recordId, resolution, this));
  }

  /** Refuses a malformed cursor or one below the stored cursor. */
  checkCursor(snapshot: WorkspaceSnapshot, cursor: string): void {
    checkCursor(snapshot, cursor);
  }

  /** Stores the pull cursor; it only moves forward. */
  async advanceCursor(cursor: string): Promise<WorkspaceSnapshot> {
    return this.change((snapshot) => {
      const checked = checkCursor(snapshot, cursor);
      return checked === snapshot.cursor ? null : { cursor: { value: checked } };
    });
  }
}

