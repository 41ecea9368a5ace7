// Keeps the last snapshot of each workspace in memory, so that a reload costs one generation
// question when nothing changed. Cached snapshots are deeply frozen and shared by every caller.
import { applyBatch } from '../contract/applyBatch';
import { validateCommitRequest } from '../contract/commitRequest';
import { assertStorageId } from '../contract/storageId';
import type { Batch, CommitResult, WorkspaceSnapshot, WorkspaceStoreDriver } from '../contract/types';

/** Freezes the value and every object inside it that is not frozen yet; returns the value. */
export function deepFreeze<T>(value: T): T {
  if (typeof value !== 'object' || value === null || Object.isFrozen(value)) return value;
  Object.freeze(value);
  for (const member of Object.values(value)) deepFreeze(member);
  return value;
}

export class CachingWorkspaceDriver implements WorkspaceStoreDriver {
  private readonly cache = new Map<string, WorkspaceSnapshot>();

  constructor(readonly inner: WorkspaceStoreDriver) {}

  /** Caches the snapshot unless one of a higher generation is cached; returns the snapshot given. */
  keep(snapshot: WorkspaceSnapshot): WorkspaceSnapshot {
    const cached = this.cache.get(snapshot.workspaceId);
    if (!cached || cached.generation <= snapshot.generation) {
      this.cache.set(snapshot.workspaceId, deepFreeze(snapshot));
    }
    return snapshot;
  }

  async load(workspaceId: string): Promise<WorkspaceSnapshot> {
    assertStorageId(workspaceId);
    const cached = this.cache.get(workspaceId);
    if (cached && this.inner.generation) {
      try {
        if ((await this.inner.generation(workspaceId)) === cached.generation) return cached;
      } catch {
        // the full load below answers instead
      }
    }
    return this.keep(deepFreeze(await this.inner.load(workspaceId)));
  }

  async generation(workspaceId: string): Promise<number> {
    if (this.inner.generation) return this.inner.generation(workspaceId);
    return (await this.load(workspaceId)).generation;
  }

  async commit(
    workspaceId: string,
    expectedGeneration: number,
    commitId: string,
    batch: Batch,
  ): Promise<CommitResult> {
    const before = this.cache.get(workspaceId);
    const result = await this.inner.commit(workspaceId, expectedGeneration, commitId, batch);
    if (!this.inner.generation) return result;
    if (
      before &&
      before.generation === expectedGeneration &&
      result.generation === expectedGeneration + 1 &&
      !result.replayed
    ) {
      try {
        const request = validateCommitRequest({ schemaVersion: 1, workspaceId, expectedGeneration, commitId, batch });
        this.keep(deepFreeze(applyBatch(before, request.batch)));
        return result;
      } catch {
        // fall through: the next load reads the store
      }
    }
    const cached = this.cache.get(workspaceId);
    if (cached && cached.generation !== result.generation) this.cache.delete(workspaceId);
    return result;
  }
}
