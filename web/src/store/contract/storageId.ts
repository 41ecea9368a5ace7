// Storage ids: the names of workspaces and rows.
import { StorageError } from './storageError';

const storageIdPattern = /^[A-Za-z0-9_.:-]{1,160}$/;

export function isStorageId(value: unknown): value is string {
  return typeof value === 'string' && storageIdPattern.test(value);
}

/** Throws "INVALID_INPUT" unless the value is a storage id: 1 to 160 of A-Z a-z 0-9 _ . : - */
export function assertStorageId(value: unknown): asserts value is string {
  if (!isStorageId(value)) throw new StorageError('INVALID_INPUT');
}
