import { describe, expect, it } from 'vitest';
import { emptySnapshot, validateSnapshot } from './snapshot';
import { StorageError } from './storageError';

const valid = {
  ...emptySnapshot('guest'),
  generation: 2,
  accountId: 'acct',
  records: [{ id: 'b', value: { z: 1, a: [{ y: 1, x: 2 }] } }, { id: 'a', value: null }],
  settings: { preferences: { b: 1, a: 2 } },
  cursor: '12',
};

function outcome(value: unknown, workspaceId = 'guest'): string {
  try {
    validateSnapshot(value, workspaceId);
    return 'ok';
  } catch (error) {
    return error instanceof StorageError ? error.code : 'not a StorageError';
  }
}

function without(key: string): Record<string, unknown> {
  const copy: Record<string, unknown> = { ...valid };
  delete copy[key];
  return copy;
}

describe('validateSnapshot', () => {
  it.each([
    ['a valid snapshot', valid, 'ok'],
    ['the empty snapshot', emptySnapshot('guest'), 'ok'],
    ['schema version 2', { ...valid, schemaVersion: 2 }, 'SCHEMA_UNSUPPORTED'],
    ['schema version 2 with other damage', { ...valid, schemaVersion: 2, generation: -1 }, 'SCHEMA_UNSUPPORTED'],
    ['a duplicate record id', { ...valid, records: [{ id: 'a', value: 1 }, { id: 'a', value: 2 }] }, 'STORAGE_IO'],
    ['a missing settings member', without('settings'), 'STORAGE_IO'],
    ['a missing cursor member', without('cursor'), 'STORAGE_IO'],
    ['a foreign workspace id', { ...valid, workspaceId: 'other' }, 'STORAGE_IO'],
    ['an unknown member', { ...valid, extra: 1 }, 'STORAGE_IO'],
    ['a negative generation', { ...valid, generation: -1 }, 'STORAGE_IO'],
    ['an unsafe generation', { ...valid, generation: 2 ** 53 }, 'STORAGE_IO'],
    ['an invalid account id', { ...valid, accountId: 'a b' }, 'STORAGE_IO'],
    ['a row with an invalid id', { ...valid, outbox: [{ id: '', value: 1 }] }, 'STORAGE_IO'],
    ['a row value with a fraction', { ...valid, conflicts: [{ id: 'x', value: 0.5 }] }, 'STORAGE_IO'],
    ['settings with a lone surrogate', { ...valid, settings: '\ud800' }, 'STORAGE_IO'],
    ['a cursor of 1025 bytes', { ...valid, cursor: 'x'.repeat(1025) }, 'STORAGE_IO'],
    ['a value that is no object', 'snapshot', 'STORAGE_IO'],
  ])('%s', (_name, value, expected) => {
    expect(outcome(value)).toBe(expected);
  });

  it('returns a canonical copy that shares nothing with its input', () => {
    const copy = validateSnapshot(valid, 'guest');
    expect(copy).toEqual(valid);
    expect(copy).not.toBe(valid);
    expect(copy.records[0]).not.toBe(valid.records[0]);
    expect(copy.settings).not.toBe(valid.settings);
    expect(Object.keys(copy.records[0].value as object)).toEqual(['a', 'z']);
    expect(Object.keys(copy)).toEqual([...Object.keys(valid)].sort());
  });
});
