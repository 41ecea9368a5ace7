// The error value of every workspace store operation on the page, whichever driver ran it.

export const storageErrorCodes = [
  'CAS_CONFLICT',
  'COMMIT_ID_REUSED',
  'INVALID_INPUT',
  'SCHEMA_UNSUPPORTED',
  'STORAGE_BUSY',
  'STORAGE_IO',
] as const;

export type StorageErrorCode = (typeof storageErrorCodes)[number];

/** A refused or failed store operation; `currentGeneration` is set only with "CAS_CONFLICT". */
export class StorageError extends Error {
  override readonly name = 'StorageError';
  readonly code: StorageErrorCode;
  readonly currentGeneration: number | undefined;

  constructor(code: StorageErrorCode, currentGeneration?: number) {
    super(code);
    this.code = code;
    this.currentGeneration = currentGeneration;
  }
}

export function isStorageErrorCode(value: unknown): value is StorageErrorCode {
  return typeof value === 'string' && (storageErrorCodes as readonly string[]).includes(value);
}

/** Keeps a `StorageError` as it is; anything else thrown by a store becomes "STORAGE_IO". */
export function asStorageError(error: unknown): StorageError {
  return error instanceof StorageError ? error : new StorageError('STORAGE_IO');
}
