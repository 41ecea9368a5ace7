// Support of the repository tests: a fixed clock, a counting id source, repositories over
// fake IndexedDB databases, and a driver wrapper that injects store failures.
import 'fake-indexeddb/auto';
import { CachingWorkspaceDriver } from '../drivers/cachingDriver';
import { IndexedDbWorkspaceDriver } from '../drivers/indexedDbDriver';
import { StorageError } from '../contract/storageError';
import type { Batch, CommitResult, WorkspaceSnapshot } from '../contract/types';
import { WorkspaceRepository, type RepositoryDriver } from './workspaceRepository';

export const ACCOUNT_ID = '9b2f0a44-5e1c-4c7e-8d2a-3b4c5d6e7f80';
export const OTHER_ACCOUNT_ID = '1c9d3f5e-7a2b-4c6d-9e8f-0a1b2c3d4e5f';
export const START = Date.UTC(2026, 4, 1, 8);

/** A clock that moves one second per reading, from 2026-05-01T08:00:00Z. */
export function steppingClock(start = START): () => string {
  let time = start;
  return () => new Date((time += 1000)).toISOString();
}

/** UUIDs 00000000-0000-4<n>00-8000-… counting from 1; `n` keeps two sources apart. */
export function countingIds(source = 0): () => string {
  let next = 0;
  return () => `00000000-0000-4${source}00-8000-${String((next += 1)).padStart(12, '0')}`;
}

export type Fault = 'io-before-apply' | 'io-after-apply' | 'cas';

/** Passes calls to the inner driver; injects the queued faults and runs a hook before commits. */
export class FaultyDriver implements RepositoryDriver {
  readonly faults: Fault[] = [];
  readonly commits: [string, number, string, Batch][] = [];
  beforeCommit: (() => Promise<void>) | null = null;

  constructor(readonly inner: RepositoryDriver) {}

  load(workspaceId: string): Promise<WorkspaceSnapshot> {
    return this.inner.load(workspaceId);
  }

  async commit(workspaceId: string, expected: number, commitId: string, batch: Batch): Promise<CommitResult> {
    this.commits.push([workspaceId, expected, commitId, batch]);
    const hook = this.beforeCommit;
    this.beforeCommit = null;
    if (hook) await hook();
    const fault = this.faults.shift();
    if (fault === 'io-before-apply') throw new StorageError('STORAGE_IO');
    if (fault === 'cas') throw new StorageError('CAS_CONFLICT', expected + 1);
    const result = await this.inner.commit(workspaceId, expected, commitId, batch);
    if (fault === 'io-after-apply') throw new StorageError('STORAGE_IO');
    return result;
  }
}

let databases = 0;

export function freshDatabaseName(): string {
  return `repository-test-${(databases += 1)}`;
}

/** The drivers of one page over the database: IndexedDB behind the caching driver. */
export function pageDriver(databaseName: string): CachingWorkspaceDriver {
  return new CachingWorkspaceDriver(new IndexedDbWorkspaceDriver({ databaseName }));
}

export interface TestWorkspace {
  repo: WorkspaceRepository;
  driver: FaultyDriver;
  databaseName: string;
}

/** A repository of workspace "ws" over a new database (or the given one), with a fixed clock and ids. */
export function testWorkspace(databaseName = freshDatabaseName(), idSource = 0): TestWorkspace {
  const driver = new FaultyDriver(pageDriver(databaseName));
  const repo = new WorkspaceRepository(driver, { workspaceId: 'ws', now: steppingClock(), id: countingIds(idSource) });
  return { repo, driver, databaseName };
}

export { refusal } from '../../record/testRecords';
