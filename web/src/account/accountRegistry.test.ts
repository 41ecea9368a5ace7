import { describe, expect, test } from 'vitest';
import { ACCOUNT_REGISTRY_KEY, accountWorkspaceId, readAccountRegistry, writeAccountRegistry } from './accountRegistry';
import { MemoryStorage } from '../app/controller/testEnvironment';

const BACKEND = 'https://sync.example.com/tessavorin';
const DEVICE = '6fa459ea-ee8a-4ca4-894e-db77e160355e';
const ACCOUNT = '3f2504e0-4f89-41d3-9a0c-0305e82c3301';

function stored(value: unknown): MemoryStorage {
  const storage = new MemoryStorage();
  storage.setItem(ACCOUNT_REGISTRY_KEY, typeof value === 'string' ? value : JSON.stringify(value));
  return storage;
}

describe('readAccountRegistry', () => {
  test('a consistent registry is read back', async () => {
    const workspaceId = await accountWorkspaceId(BACKEND, ACCOUNT);
    const registry = { workspaceId, accountId: ACCOUNT, backend: BACKEND, deviceId: DEVICE, restoreSession: false, welcomed: true };
    expect(readAccountRegistry(stored(registry), 'http://127.0.0.1:4317')).toEqual(registry);
  });

  test.each([
    ['absent', null],
    ['not JSON', '{'],
    ['a list', []],
    ['a guest workspace with an account', { workspaceId: 'guest', accountId: ACCOUNT, backend: BACKEND, deviceId: DEVICE }],
    ['an account without its workspace', { workspaceId: 'guest2', accountId: null, backend: BACKEND, deviceId: DEVICE }],
    ['a device id that is no UUID', { workspaceId: 'guest', accountId: null, backend: BACKEND, deviceId: 'x' }],
    ['a malformed backend', { workspaceId: 'guest', accountId: null, backend: 'ftp://x', deviceId: DEVICE }],
    ['a welcomed flag of text', { workspaceId: 'guest', accountId: null, backend: BACKEND, deviceId: DEVICE, welcomed: 'yes' }],
  ])('%s gives a fresh guest registry with the build\'s backend', (_name, value) => {
    const storage = value === null ? new MemoryStorage() : stored(value);
    const registry = readAccountRegistry(storage, BACKEND);
    expect(registry).toMatchObject({ workspaceId: 'guest', accountId: null, backend: BACKEND });
    expect(registry.deviceId).toMatch(/^[0-9a-f-]{36}$/);
    expect(registry.welcomed).toBeUndefined();
  });

  test('storage failures are ignored', () => {
    const failing = { getItem: () => { throw new Error('denied'); }, setItem: () => { throw new Error('full'); } };
    const registry = readAccountRegistry(failing, BACKEND);
    expect(() => writeAccountRegistry(failing, registry)).not.toThrow();
  });
});

test('an account workspace id is "account:" and the SHA-256 of the backend and the account', async () => {
  const { createHash } = await import('node:crypto');
  expect(await accountWorkspaceId(`${BACKEND}/`, ACCOUNT)).toBe(`account:${createHash('sha256').update(`${BACKEND}:${ACCOUNT}`).digest('hex')}`);
});
