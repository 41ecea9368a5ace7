import { describe, expect, it } from 'vitest';
import { applyBatch } from '../contract/applyBatch';
import { CachingWorkspaceDriver, deepFreeze } from './cachingDriver';
import { emptySnapshot } from '../contract/snapshot';
import { StorageError } from '../contract/storageError';
import type { Batch, CommitResult, WorkspaceSnapshot, WorkspaceStoreDriver } from '../contract/types';

/** An in-memory store that counts its calls and can be told how to answer the next commit. */
class CountingStore implements WorkspaceStoreDriver {
  stored: WorkspaceSnapshot = emptySnapshot('guest');
  loads = 0;
  generations = 0;
  failGeneration = false;
  nextCommit: CommitResult | StorageError | undefined;

  async load(): Promise<WorkspaceSnapshot> {
    this.loads += 1;
    return structuredClone(this.stored);
  }

  async generation(): Promise<number> {
    this.generations += 1;
    if (this.failGeneration) throw new StorageError('STORAGE_IO');
    return this.stored.generation;
  }

  async commit(_id: string, expected: number, _commitId: string, batch: Batch): Promise<CommitResult> {
    const answer = this.nextCommit;
    this.nextCommit = undefined;
    if (answer instanceof StorageError) throw answer;
    if (answer) return answer;
    if (expected !== this.stored.generation) throw new StorageError('CAS_CONFLICT', this.stored.generation);
    this.stored = applyBatch(this.stored, structuredClone(batch));
    return { schemaVersion: 1, generation: this.stored.generation, replayed: false };
  }
}

const addNote: Batch = { records: { upsert: [{ id: 'n1', value: { title: 'a' } }], remove: [] } };

async function warmed() {
  const inner = new CountingStore();
  const driver = new CachingWorkspaceDriver(inner);
  const first = await driver.load('guest');
  return { inner, driver, first };
}

describe('deepFreeze', () => {
  it('freezes nested objects and survives cycles', () => {
    const value: Record<string, unknown> = { list: [{ a: 1 }] };
    value.self = value;
    deepFreeze(value);
    expect(Object.isFrozen((value.list as object[])[0])).toBe(true);
  });
});

describe('CachingWorkspaceDriver', () => {
  it('answers an unchanged workspace from the cache after one generation question', async () => {
    const { inner, driver, first } = await warmed();
    expect(Object.isFrozen(first.records)).toBe(true);
    expect(await driver.load('guest')).toBe(first);
    expect([inner.loads, inner.generations]).toEqual([1, 1]);
  });

  it('applies its own commit locally and serves it without a full load', async () => {
    const { inner, driver } = await warmed();
    await driver.commit('guest', 0, 'c1', addNote);
    const after = await driver.load('guest');
    expect(after).toEqual(inner.stored);
    expect(Object.isFrozen(after.records[0].value)).toBe(true);
    expect(inner.loads).toBe(1);
  });

  it('reloads when another page committed meanwhile', async () => {
    const { inner, driver } = await warmed();
    inner.stored = applyBatch(inner.stored, addNote);
    expect((await driver.load('guest')).generation).toBe(1);
    expect(inner.loads).toBe(2);
  });

  it('falls back to a full load when the generation question fails', async () => {
    const { inner, driver } = await warmed();
    inner.failGeneration = true;
    await driver.load('guest');
    expect(inner.loads).toBe(2);
  });

  it.each<[string, CommitResult, boolean]>([
    ['a replay at the cached generation keeps the cache', { schemaVersion: 1, generation: 0, replayed: true }, true],
    ['a replay at another generation drops the cache', { schemaVersion: 1, generation: 7, replayed: true }, false],
    ['a jump of more than one generation drops the cache', { schemaVersion: 1, generation: 2, replayed: false }, false],
  ])('%s', async (_name, result, kept) => {
    const { inner, driver, first } = await warmed();
    inner.nextCommit = result;
    expect(await driver.commit('guest', 0, 'c1', addNote)).toBe(result);
    const next = await driver.load('guest');
    expect(next === first).toBe(kept);
  });

  it('never applies a replayed commit locally', async () => {
    const { inner, driver } = await warmed();
    inner.stored = applyBatch(inner.stored, { settings: { value: 'stored by the first attempt' } });
    inner.nextCommit = { schemaVersion: 1, generation: 1, replayed: true };
    await driver.commit('guest', 0, 'c1', addNote);
    expect((await driver.load('guest')).settings).toBe('stored by the first attempt');
  });

  it('keeps the cache as it was when the commit fails', async () => {
    const { inner, driver, first } = await warmed();
    inner.nextCommit = new StorageError('CAS_CONFLICT', 3);
    await expect(driver.commit('guest', 0, 'c1', addNote)).rejects.toMatchObject({ code: 'CAS_CONFLICT', currentGeneration: 3 });
    expect(await driver.load('guest')).toBe(first);
  });

  it('never replaces a snapshot of a higher generation', async () => {
    const { inner, driver } = await warmed();
    const newer = { ...emptySnapshot('guest'), generation: 5 };
    const older = { ...emptySnapshot('guest'), generation: 4 };
    expect(driver.keep(newer)).toBe(newer);
    expect(driver.keep(older)).toBe(older);
    inner.stored = newer;
    expect(await driver.load('guest')).toBe(newer);
  });

  it('leaves the cache alone over a driver without generation questions', async () => {
    const inner = new CountingStore();
    const bare: WorkspaceStoreDriver = { load: () => inner.load(), commit: (...args) => inner.commit(...args) };
    const driver = new CachingWorkspaceDriver(bare);
    await driver.load('guest');
    await driver.commit('guest', 0, 'c1', addNote);
    expect((await driver.load('guest')).generation).toBe(1);
    expect(await driver.generation('guest')).toBe(1);
    expect(inner.loads).toBe(3);
  });
});
