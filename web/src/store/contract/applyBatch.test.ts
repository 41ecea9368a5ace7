import { describe, expect, it } from 'vitest';
import { applyBatch } from './applyBatch';
import { emptySnapshot } from './snapshot';
import { StorageError } from './storageError';
import type { Batch, WorkspaceSnapshot } from './types';

function snapshotAt(generation: number, overrides: Partial<WorkspaceSnapshot> = {}): WorkspaceSnapshot {
  return { ...emptySnapshot('guest'), generation, ...overrides };
}

function outcome(snapshot: WorkspaceSnapshot, batch: Batch): WorkspaceSnapshot | string {
  try {
    return applyBatch(snapshot, batch);
  } catch (error) {
    return error instanceof StorageError ? error.code : 'not a StorageError';
  }
}

describe('applyBatch', () => {
  it('upserts and removes, sorts rows by id and raises the generation', () => {
    const before = snapshotAt(3, { records: [{ id: 'c', value: 1 }, { id: 'd', value: 2 }] });
    const frozen = JSON.stringify(before);
    const after = applyBatch(before, { records: { upsert: [{ id: 'b', value: 3 }, { id: 'a', value: 4 }], remove: ['c'] } });
    expect(after.records.map((row) => row.id)).toEqual(['a', 'b', 'd']);
    expect(after.generation).toBe(4);
    expect(JSON.stringify(before)).toBe(frozen);
  });

  it('sorts ids by UTF-16 code units, upper case before lower case', () => {
    const after = applyBatch(snapshotAt(0), { outbox: { upsert: ['b', 'B', 'a_', 'a-', 'a'].map((id) => ({ id, value: null })), remove: [] } });
    expect(after.outbox.map((row) => row.id)).toEqual(['B', 'a', 'a-', 'a_', 'b']);
  });

  it('sets settings, cursor and account', () => {
    const after = applyBatch(snapshotAt(0), { settings: { value: { x: 1 } }, cursor: { value: '7' }, accountId: { value: 'acct' } });
    expect([after.settings, after.cursor, after.accountId]).toEqual([{ x: 1 }, '7', 'acct']);
  });

  it.each<[string, WorkspaceSnapshot, Batch, string | number]>([
    ['any account on generation 0', snapshotAt(0, { accountId: 'old' }), { accountId: { value: 'x' } }, 1],
    ['a different account on generation 4', snapshotAt(4, { accountId: 'old' }), { accountId: { value: 'x' } }, 'INVALID_INPUT'],
    ['the same account on generation 4', snapshotAt(4, { accountId: 'old' }), { accountId: { value: 'old' } }, 5],
    ['null over an account on generation 4', snapshotAt(4, { accountId: 'old' }), { accountId: { value: null } }, 'INVALID_INPUT'],
    ['a revision sent again with the same value', snapshotAt(1, { revisions: [{ id: 'r', value: { a: 1, b: 2 } }] }), { revisions: { append: [{ id: 'r', value: { b: 2, a: 1 } }], remove: [] } }, 2],
    ['a revision sent again with another value', snapshotAt(1, { revisions: [{ id: 'r', value: { a: 1 } }] }), { revisions: { append: [{ id: 'r', value: { a: 2 } }], remove: [] } }, 'INVALID_INPUT'],
    ['generation 2^53-2', snapshotAt(9007199254740990), {}, 9007199254740991],
    ['generation 2^53-1', snapshotAt(9007199254740991), {}, 'INVALID_INPUT'],
  ])('%s', (_name, snapshot, batch, expected) => {
    const result = outcome(snapshot, batch);
    expect(typeof result === 'string' ? result : result.generation).toBe(expected);
  });
});
