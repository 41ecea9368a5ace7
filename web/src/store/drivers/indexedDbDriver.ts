// The workspace store of the page in a plain browser: one IndexedDB database with the last
// committed snapshot of each workspace and a receipt per applied commit, under the same
// receipt and generation rules as the host's store.
import { openDB, type DBSchema, type IDBPDatabase } from 'idb';
import { applyBatch } from '../contract/applyBatch';
import { canonicalSha256 } from '../contract/canonicalJson';
import { validateCommitRequest } from '../contract/commitRequest';
import { emptySnapshot, validateSnapshot } from '../contract/snapshot';
import { assertStorageId } from '../contract/storageId';
import { asStorageError, StorageError } from '../contract/storageError';
import type { Batch, CommitResult, WorkspaceSnapshot, WorkspaceStoreDriver } from '../contract/types';

export const defaultDatabaseName = 'tessavorin-local-v1';

export type CommitStage = 'after-snapshot-write' | 'after-receipt-write';

export interface IndexedDbWorkspaceDriverOptions {
  databaseName?: string;
  /** Called at each stage of a commit's transaction; a throw aborts the commit (fault injection). */
  fault?: (stage: CommitStage) => void;
}

interface CommitReceipt {
  workspaceId: string;
  commitId: string;
  payloadHash: string;
  generation: number;
}

interface LocalStoreSchema extends DBSchema {
  workspaces: { key: string; value: WorkspaceSnapshot };
  receipts: { key: [string, string]; value: CommitReceipt };
}

type LocalDatabase = IDBPDatabase<LocalStoreSchema>;

function openLocalDatabase(name: string): Promise<LocalDatabase> {
  try {
    return openDB<LocalStoreSchema>(name, 1, {
      upgrade(database) {
        database.createObjectStore('workspaces', { keyPath: 'workspaceId' });
        database.createObjectStore('receipts', { keyPath: ['workspaceId', 'commitId'] });
      },
    });
  } catch (error) {
    return Promise.reject(error);
  }
}

/** A transaction whose completion promise never counts as an unhandled rejection. */
function quietly<T extends { done: Promise<void> }>(transaction: T): T {
  transaction.done.catch(() => undefined);
  return transaction;
}

/** A stored receipt that cannot answer a replay is damaged data. */
function isReceipt(value: unknown): value is CommitReceipt {
  const receipt = value as Partial<CommitReceipt>;
  return typeof receipt.payloadHash === 'string' && Number.isSafeInteger(receipt.generation) && receipt.generation! >= 1;
}

/** Not safe to share between threads; one instance per page, shared by every caller. */
export class IndexedDbWorkspaceDriver implements WorkspaceStoreDriver {
  private readonly database: Promise<LocalDatabase>;
  private readonly fault: IndexedDbWorkspaceDriverOptions['fault'];

  constructor(options: IndexedDbWorkspaceDriverOptions = {}) {
    this.database = openLocalDatabase(options.databaseName ?? defaultDatabaseName);
    this.database.catch(() => undefined);
    this.fault = options.fault;
  }

  async close(): Promise<void> {
    try {
      (await this.database).close();
    } catch (error) {
      throw asStorageError(error);
    }
  }

  async load(workspaceId: string): Promise<WorkspaceSnapshot> {
    assertStorageId(workspaceId);
    const stored = await this.readStored(workspaceId);
    return validateSnapshot(stored ?? emptySnapshot(workspaceId), workspaceId);
  }

  async generation(workspaceId: string): Promise<number> {
    assertStorageId(workspaceId);
    const stored = await this.readStored(workspaceId);
    const generation = stored === undefined ? 0 : (stored as { generation?: unknown }).generation;
    if (!Number.isSafeInteger(generation) || (generation as number) < 0) throw new StorageError('STORAGE_IO');
    return generation as number;
  }

  async commit(
    workspaceId: string,
    expectedGeneration: number,
    commitId: string,
    batch: Batch,
  ): Promise<CommitResult> {
    const request = validateCommitRequest({ schemaVersion: 1, workspaceId, expectedGeneration, commitId, batch });
    const payloadHash = await canonicalSha256({
      schemaVersion: 1,
      workspaceId,
      expectedGeneration,
      batch: request.batch,
    });

    let transaction;
    try {
      const database = await this.database;
      transaction = quietly(database.transaction(['workspaces', 'receipts'], 'readwrite'));
    } catch (error) {
      throw asStorageError(error);
    }

    // Nothing but IndexedDB requests is awaited from here on, or the transaction would end early.
    try {
      const receipts = transaction.objectStore('receipts');
      const workspaces = transaction.objectStore('workspaces');
      const receipt: unknown = await receipts.get([workspaceId, commitId]);
      if (receipt !== undefined) {
        if (!isReceipt(receipt)) throw new StorageError('STORAGE_IO');
        if (receipt.payloadHash !== payloadHash) throw new StorageError('COMMIT_ID_REUSED');
        await transaction.done;
        return { schemaVersion: 1, generation: receipt.generation, replayed: true };
      }
      const stored = validateSnapshot((await workspaces.get(workspaceId)) ?? emptySnapshot(workspaceId), workspaceId);
      if (stored.generation !== expectedGeneration) throw new StorageError('CAS_CONFLICT', stored.generation);
      const next = applyBatch(stored, request.batch);
      await workspaces.put(next);
      this.fault?.('after-snapshot-write');
      await receipts.put({ workspaceId, commitId, payloadHash, generation: next.generation });
      this.fault?.('after-receipt-write');
      await transaction.done;
      return { schemaVersion: 1, generation: next.generation, replayed: false };
    } catch (error) {
      try {
        transaction.abort();
      } catch {
        // already finished or aborted
      }
      await transaction.done.catch(() => undefined);
      throw asStorageError(error);
    }
  }

  private async readStored(workspaceId: string): Promise<unknown> {
    try {
      const database = await this.database;
      const transaction = quietly(database.transaction('workspaces', 'readonly'));
      const stored: unknown = await transaction.store.get(workspaceId);
      await transaction.done;
      return stored;
    } catch (error) {
      throw asStorageError(error);
    }
  }
}
