// Shared by the readers of stored rows: the refusal of damaged data and a memory of rows
// already read. The caching driver hands out deeply frozen snapshots whose unchanged rows are
// shared from one generation to the next, so a frozen row is read once, not on every load.
import { StorageError } from '../contract/storageError';
import type { Row } from '../contract/types';

export function damaged(): never {
  throw new StorageError('STORAGE_IO');
}

export type MemberBag = { readonly [member: string]: unknown };

/** The row's value as an object whose members may be read; anything else is damaged data. */
export function storedObject(value: unknown): MemberBag {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) damaged();
  return value as MemberBag;
}

export function isCount(value: unknown, min: number, max = Number.MAX_SAFE_INTEGER): value is number {
  return Number.isSafeInteger(value) && (value as number) >= min && (value as number) <= max;
}

/**
 * The reading `read` made remembered per frozen row; `read` answers values that no caller may
 * change. Failures are not remembered.
 */
export function rememberedReader<T>(read: (row: Row) => T): (row: Row) => T {
  const remembered = new WeakMap<Row, T>();
  return (row) => {
    const known = remembered.get(row);
    if (known !== undefined) return known;
    const answer = read(row);
    if (Object.isFrozen(row) && Object.isFrozen(row.value)) remembered.set(row, answer);
    return answer;
  };
}
