import 'fake-indexeddb/auto';
import { openDB } from 'idb';
import { afterEach, describe, expect, it } from 'vitest';
import { IndexedDbWorkspaceDriver, type IndexedDbWorkspaceDriverOptions } from './indexedDbDriver';
import type { StorageError } from '../contract/storageError';
import type { Batch } from '../contract/types';

let opened: IndexedDbWorkspaceDriver[] = [];
let databaseCount = 0;

function freshDriver(options: IndexedDbWorkspaceDriverOptions = {}) {
  const databaseName = `test-${(databaseCount += 1)}`;
  const driver = new IndexedDbWorkspaceDriver({ databaseName, ...options });
  opened.push(driver);
  return { driver, databaseName };
}

afterEach(async () => {
  await Promise.all(opened.map((driver) => driver.close()));
  opened = [];
});

const addNote: Batch = { records: { upsert: [{ id: 'n1', value: { title: 'a' } }], remove: [] } };

describe('IndexedDbWorkspaceDriver', () => {
  it('opens the default database with its two stores and starts empty', async () => {
    const driver = new IndexedDbWorkspaceDriver();
    opened.push(driver);
    expect(await driver.load('guest')).toMatchObject({ workspaceId: 'guest', generation: 0, records: [], settings: null });
    expect(await driver.generation('guest')).toBe(0);
    const database = await openDB('tessavorin-local-v1');
    expect([...database.objectStoreNames].sort()).toEqual(['receipts', 'workspaces']);
    database.close();
  });

  it('commits, reloads in a new driver, and replays a repeated commit', async () => {
    const { driver, databaseName } = freshDriver();
    expect(await driver.commit('guest', 0, 'c1', addNote)).toEqual({ schemaVersion: 1, generation: 1, replayed: false });
    expect(await driver.commit('guest', 0, 'c1', addNote)).toEqual({ schemaVersion: 1, generation: 1, replayed: true });
    const reopened = new IndexedDbWorkspaceDriver({ databaseName });
    opened.push(reopened);
    const snapshot = await reopened.load('guest');
    expect(snapshot.generation).toBe(1);
    expect(snapshot.records).toEqual([{ id: 'n1', value: { title: 'a' } }]);
    expect(await reopened.generation('guest')).toBe(1);
  });

  it.each<[string, number, string, Batch, Partial<StorageError>]>([
    ['a commit id reused with another value', 0, 'c1', { records: { upsert: [{ id: 'n1', value: { title: 'b' } }], remove: [] } }, { code: 'COMMIT_ID_REUSED' }],
    ['a commit id reused with another expected generation', 1, 'c1', addNote, { code: 'COMMIT_ID_REUSED' }],
    ['a stale expected generation', 0, 'c2', addNote, { code: 'CAS_CONFLICT', currentGeneration: 1 }],
    ['an expected generation ahead of the store', 5, 'c2', addNote, { code: 'CAS_CONFLICT', currentGeneration: 1 }],
    ['an invalid batch', 1, 'c2', { records: null } as unknown as Batch, { code: 'INVALID_INPUT' }],
    ['a changed account after the first commit', 1, 'c2', { accountId: { value: 'other' } }, { code: 'INVALID_INPUT' }],
  ])('refuses %s and keeps the store as it was', async (_name, expected, commitId, batch, error) => {
    const { driver } = freshDriver();
    await driver.commit('guest', 0, 'c1', { ...addNote, accountId: { value: 'acct' } });
    const before = await driver.load('guest');
    await expect(driver.commit('guest', expected, commitId, batch)).rejects.toMatchObject({ name: 'StorageError', ...error });
    expect(await driver.load('guest')).toEqual(before);
  });

  it.each(['after-snapshot-write', 'after-receipt-write'])('a fault %s leaves neither snapshot nor receipt', async (stage) => {
    let failAt: string | undefined = stage;
    const { driver } = freshDriver({
      fault: (current) => {
        if (current === failAt) throw new Error('injected');
      },
    });
    await expect(driver.commit('guest', 0, 'c1', addNote)).rejects.toMatchObject({ code: 'STORAGE_IO' });
    expect(await driver.load('guest')).toMatchObject({ generation: 0, records: [] });
    failAt = undefined;
    // no receipt was kept: the same commit now applies instead of replaying
    expect(await driver.commit('guest', 0, 'c1', addNote)).toEqual({ schemaVersion: 1, generation: 1, replayed: false });
  });

  it('one of two concurrent commits on the same generation wins', async () => {
    const { driver } = freshDriver();
    const results = await Promise.allSettled([driver.commit('guest', 0, 'a', addNote), driver.commit('guest', 0, 'b', addNote)]);
    expect(results.map((result) => result.status).sort()).toEqual(['fulfilled', 'rejected']);
    const refused = results.find((result) => result.status === 'rejected') as PromiseRejectedResult;
    expect(refused.reason).toMatchObject({ code: 'CAS_CONFLICT', currentGeneration: 1 });
  });

  it('refuses invalid workspace ids before any storage access', async () => {
    const { driver } = freshDriver();
    for (const call of [driver.load('a b'), driver.generation(''), driver.commit('x'.repeat(161), 0, 'c', {})]) {
      await expect(call).rejects.toMatchObject({ code: 'INVALID_INPUT' });
    }
  });

  it.each([
    ['a damaged snapshot', { workspaceId: 'guest', schemaVersion: 1, generation: 'one' }, 'STORAGE_IO', 'STORAGE_IO'],
    ['a snapshot of schema version 2', { workspaceId: 'guest', schemaVersion: 2, generation: 3 }, 'SCHEMA_UNSUPPORTED', 3],
  ])('reports %s and never overwrites it', async (_name, stored, code, generation) => {
    const { driver, databaseName } = freshDriver();
    await driver.load('guest');
    const database = await openDB(databaseName);
    await database.put('workspaces', stored);
    database.close();
    await expect(driver.load('guest')).rejects.toMatchObject({ code });
    await expect(driver.commit('guest', 0, 'c1', addNote)).rejects.toMatchObject({ code });
    if (typeof generation === 'number') expect(await driver.generation('guest')).toBe(generation);
    else await expect(driver.generation('guest')).rejects.toMatchObject({ code: generation });
  });

  it('answers STORAGE_IO when the database cannot be opened', async () => {
    const { databaseName } = freshDriver();
    const newer = await openDB(`${databaseName}-newer`, 2);
    newer.close();
    const driver = new IndexedDbWorkspaceDriver({ databaseName: `${databaseName}-newer` });
    await expect(driver.load('guest')).rejects.toMatchObject({ code: 'STORAGE_IO' });
    await expect(driver.commit('guest', 0, 'c1', addNote)).rejects.toMatchObject({ code: 'STORAGE_IO' });
  });
});
