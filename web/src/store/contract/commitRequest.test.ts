import { describe, expect, it } from 'vitest';
import sharedLimits from '../../../../tests/fixtures/shared-limits.json';
import { validateCommitRequest } from './commitRequest';
import { StorageError } from './storageError';

const { batchBytes, cursorBytes, operations, rowBytes } = sharedLimits;

const base = { schemaVersion: 1, workspaceId: 'guest', expectedGeneration: 0, commitId: 'c-1', batch: {} };

function request(overrides: Record<string, unknown>): Record<string, unknown> {
  return { ...base, ...overrides };
}

function outcome(value: unknown): string {
  try {
    validateCommitRequest(value);
    return 'ok';
  } catch (error) {
    return error instanceof StorageError ? error.code : 'not a StorageError';
  }
}

const row = (id: string, value: unknown = null) => ({ id, value });
const rows = (count: number, prefix: string) => Array.from({ length: count }, (_, i) => row(`${prefix}${i}`));
// `total` operations over the four collections: upserts, appends and removals.
const spread = (total: number) => ({
  records: { upsert: rows(1000, 'r'), remove: [] },
  revisions: { append: rows(500, 'v'), remove: [] },
  outbox: { upsert: [], remove: rows(300, 'o').map((r) => r.id) },
  conflicts: { upsert: rows(total - 1800, 'c'), remove: [] },
});

describe('validateCommitRequest', () => {
  it.each([
    ['the minimal request', base, 'ok'],
    ['an extra top-level member, even with a wrong schema version', request({ schemaVersion: 2, extra: 1 }), 'INVALID_INPUT'],
    ['a request that is no object', [base], 'INVALID_INPUT'],
    ['schema version "1" as text', request({ schemaVersion: '1' }), 'SCHEMA_UNSUPPORTED'],
    ['a missing schema version', { ...base, schemaVersion: undefined }, 'SCHEMA_UNSUPPORTED'],
    ['schema version 2 with an invalid batch member', request({ schemaVersion: 2, batch: { nope: 1 } }), 'SCHEMA_UNSUPPORTED'],
    ['a workspace id of 161 characters', request({ workspaceId: 'w'.repeat(161) }), 'INVALID_INPUT'],
    ['a workspace id of 160 characters', request({ workspaceId: 'w'.repeat(160) }), 'ok'],
    ['a commit id with a space', request({ commitId: 'c 1' }), 'INVALID_INPUT'],
    ['expected generation 2^53-2', request({ expectedGeneration: 9007199254740990 }), 'ok'],
    ['expected generation 2^53-1', request({ expectedGeneration: 9007199254740991 }), 'INVALID_INPUT'],
    ['expected generation -1', request({ expectedGeneration: -1 }), 'INVALID_INPUT'],
    ['expected generation 1.5', request({ expectedGeneration: 1.5 }), 'INVALID_INPUT'],
    ['a missing batch', { ...base, batch: undefined }, 'INVALID_INPUT'],
    ['an unknown batch member', request({ batch: { extra: {} } }), 'INVALID_INPUT'],
    ['records: null', request({ batch: { records: null } }), 'INVALID_INPUT'],
    ['a delta missing its remove list', request({ batch: { records: { upsert: [] } } }), 'INVALID_INPUT'],
    ['a delta missing its upsert list', request({ batch: { outbox: { remove: [] } } }), 'INVALID_INPUT'],
    ['revisions with upsert instead of append', request({ batch: { revisions: { upsert: [], remove: [] } } }), 'INVALID_INPUT'],
    ['an id both upserted and removed', request({ batch: { records: { upsert: [row('a')], remove: ['a'] } } }), 'INVALID_INPUT'],
    ['an id removed twice', request({ batch: { conflicts: { upsert: [], remove: ['a', 'a'] } } }), 'INVALID_INPUT'],
    ['a revision appended twice', request({ batch: { revisions: { append: [row('r', 1), row('r', 2)], remove: [] } } }), 'INVALID_INPUT'],
    ['the same id in two collections', request({ batch: { records: { upsert: [row('a')], remove: [] }, outbox: { upsert: [row('a')], remove: [] } } }), 'ok'],
    ['a row without value', request({ batch: { records: { upsert: [{ id: 'a' }], remove: [] } } }), 'INVALID_INPUT'],
    ['a row with an extra member', request({ batch: { records: { upsert: [{ id: 'a', value: 1, x: 1 }], remove: [] } } }), 'INVALID_INPUT'],
    ['a row value with a fraction', request({ batch: { records: { upsert: [row('a', 0.5)], remove: [] } } }), 'INVALID_INPUT'],
    ['a row value at the row limit', request({ batch: { records: { upsert: [row('a', 'x'.repeat(rowBytes - 2))], remove: [] } } }), 'ok'],
    ['a row value one byte over', request({ batch: { records: { upsert: [row('a', 'x'.repeat(rowBytes - 1))], remove: [] } } }), 'INVALID_INPUT'],
    ['as many operations as the limit, over four collections', request({ batch: spread(operations) }), 'ok'],
    ['one operation more', request({ batch: spread(operations + 1) }), 'INVALID_INPUT'],
    ['accountId {value: 5}', request({ batch: { accountId: { value: 5 } } }), 'INVALID_INPUT'],
    ['accountId {value: null}', request({ batch: { accountId: { value: null } } }), 'ok'],
    ['accountId without value', request({ batch: { accountId: {} } }), 'INVALID_INPUT'],
    ['settings {}', request({ batch: { settings: {} } }), 'INVALID_INPUT'],
    ['settings {value: null}', request({ batch: { settings: { value: null } } }), 'ok'],
    ['settings: null', request({ batch: { settings: null } }), 'INVALID_INPUT'],
    ['cursor {value: ""}', request({ batch: { cursor: { value: '' } } }), 'ok'],
    ['a cursor at its limit, in two-byte characters', request({ batch: { cursor: { value: 'é'.repeat(cursorBytes / 2) } } }), 'ok'],
    ['a cursor one byte over', request({ batch: { cursor: { value: 'é'.repeat(cursorBytes / 2) + 'x' } } }), 'INVALID_INPUT'],
    ['cursor {value: 1}', request({ batch: { cursor: { value: 1 } } }), 'INVALID_INPUT'],
    ['cursor without value', request({ batch: { cursor: {} } }), 'INVALID_INPUT'],
    ['a batch over 16 MiB', request({ batch: { settings: { value: Array(17).fill('x'.repeat(1048576)) } } }), 'INVALID_INPUT'],
    // The canonical batch {"settings":{"value":"…"}} is 25 bytes and the text.
    ['a batch at the batch limit', request({ batch: { settings: { value: 'x'.repeat(batchBytes - 25) } } }), 'ok'],
    ['a batch one byte over', request({ batch: { settings: { value: 'x'.repeat(batchBytes - 24) } } }), 'INVALID_INPUT'],
  ])('%s', (_name, value, expected) => {
    expect(outcome(value)).toBe(expected);
  });

  it('returns a fresh copy in canonical member order', () => {
    const settings = { z: 1, a: { y: 2, b: 3 } };
    const input = request({ batch: { settings: { value: settings }, records: { upsert: [row('a', settings)], remove: [] } } });
    const result = validateCommitRequest(input);
    expect(JSON.stringify(result.batch)).toBe(
      '{"records":{"remove":[],"upsert":[{"id":"a","value":{"a":{"b":3,"y":2},"z":1}}]},"settings":{"value":{"a":{"b":3,"y":2},"z":1}}}',
    );
    expect(result.batch.settings!.value).not.toBe(settings);
    expect(Object.keys(result)).toEqual(['schemaVersion', 'workspaceId', 'expectedGeneration', 'commitId', 'batch']);
  });
});
