import { describe, expect, it } from 'vitest';
import { NativeWorkspaceDriver, toStorageError } from './nativeDriver';
import { emptySnapshot } from '../contract/snapshot';
import { StorageError } from '../contract/storageError';

interface Call {
  command: string;
  args: Record<string, unknown>;
}

/** A host that answers each command with the given reply, or rejects with it when `reject` is set. */
function host(reply: unknown, reject = false) {
  const calls: Call[] = [];
  const driver = new NativeWorkspaceDriver(async (command, args) => {
    calls.push({ command, args });
    if (reject) throw reply;
    return reply;
  });
  return { driver, calls };
}

describe('toStorageError', () => {
  it.each<[string, unknown, string, number | undefined]>([
    ['a conflict with its generation', { code: 'CAS_CONFLICT', currentGeneration: 5 }, 'CAS_CONFLICT', 5],
    ['a conflict with an unsafe generation', { code: 'CAS_CONFLICT', currentGeneration: 2 ** 53 }, 'CAS_CONFLICT', undefined],
    ['each known code', { code: 'STORAGE_BUSY' }, 'STORAGE_BUSY', undefined],
    ['an unknown code', { code: 'PLATFORM_UNAVAILABLE' }, 'STORAGE_IO', undefined],
    ['the shell refusal text', 'command storage_load not allowed', 'STORAGE_IO', undefined],
    ['null', null, 'STORAGE_IO', undefined],
  ])('%s', (_name, value, code, currentGeneration) => {
    const error = toStorageError(value);
    expect(error).toBeInstanceOf(StorageError);
    expect([error.code, error.currentGeneration]).toEqual([code, currentGeneration]);
  });
});

describe('NativeWorkspaceDriver', () => {
  it('loads through "storage_load" and canonicalises the reply', async () => {
    const reply = { ...emptySnapshot('guest'), generation: 3, settings: { b: 1, a: 2 } };
    const { driver, calls } = host(reply);
    const snapshot = await driver.load('guest');
    expect(calls).toEqual([{ command: 'storage_load', args: { request: { schemaVersion: 1, workspaceId: 'guest' } } }]);
    expect(Object.keys(snapshot.settings as object)).toEqual(['a', 'b']);
    expect(snapshot.generation).toBe(3);
  });

  it('sends the canonicalised request to "storage_commit"', async () => {
    const { driver, calls } = host({ schemaVersion: 1, generation: 1, replayed: false });
    const result = await driver.commit('guest', 0, 'c1', { settings: { value: { z: 1, a: 2 } } });
    expect(result).toEqual({ schemaVersion: 1, generation: 1, replayed: false });
    expect(JSON.stringify(calls[0].args)).toBe(
      '{"request":{"schemaVersion":1,"workspaceId":"guest","expectedGeneration":0,"commitId":"c1","batch":{"settings":{"value":{"a":2,"z":1}}}}}',
    );
    expect(calls[0].command).toBe('storage_commit');
  });

  it.each([
    ['generation', { schemaVersion: 1, generation: 4 }, 4],
    ['generation', { schemaVersion: 1, generation: 4, extra: 1 }, 'STORAGE_IO'],
    ['generation', { generation: 4 }, 'STORAGE_IO'],
    ['generation', { schemaVersion: 2, generation: 4 }, 'STORAGE_IO'],
    ['generation', { schemaVersion: 1, generation: -1 }, 'STORAGE_IO'],
    ['generation', [4], 'STORAGE_IO'],
    ['commit', { schemaVersion: 1, generation: 1, replayed: true }, 1],
    ['commit', { schemaVersion: 1, generation: 0, replayed: false }, 'STORAGE_IO'],
    ['commit', { schemaVersion: 1, generation: 1 }, 'STORAGE_IO'],
    ['commit', { schemaVersion: 1, generation: 1, replayed: 'no' }, 'STORAGE_IO'],
    ['commit', { schemaVersion: 1, generation: 1, replayed: false, extra: 0 }, 'STORAGE_IO'],
    ['load', { ...emptySnapshot('other') }, 'STORAGE_IO'],
    ['load', null, 'STORAGE_IO'],
  ])('%s reply %j gives %s', async (operation, reply, expected) => {
    const { driver } = host(reply);
    const call =
      operation === 'generation'
        ? driver.generation('guest')
        : operation === 'commit'
          ? driver.commit('guest', 0, 'c1', {}).then((result) => result.generation)
          : driver.load('guest').then((snapshot) => snapshot.generation);
    if (typeof expected === 'number') expect(await call).toBe(expected);
    else await expect(call).rejects.toMatchObject({ name: 'StorageError', code: expected });
  });

  it('passes the host error value on as a StorageError', async () => {
    const { driver } = host({ code: 'CAS_CONFLICT', currentGeneration: 5 }, true);
    await expect(driver.commit('guest', 4, 'c1', {})).rejects.toMatchObject({ code: 'CAS_CONFLICT', currentGeneration: 5 });
    await expect(host('denied', true).driver.load('guest')).rejects.toMatchObject({ code: 'STORAGE_IO' });
  });

  it('refuses invalid input before calling the host', async () => {
    const { driver, calls } = host(null);
    await expect(driver.load('a b')).rejects.toMatchObject({ code: 'INVALID_INPUT' });
    await expect(driver.generation('')).rejects.toMatchObject({ code: 'INVALID_INPUT' });
    await expect(driver.commit('guest', -1, 'c1', {})).rejects.toMatchObject({ code: 'INVALID_INPUT' });
    expect(calls).toEqual([]);
  });
});
