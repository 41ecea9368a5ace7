export { StorageError, storageErrorCodes, type StorageErrorCode } from './storageError';
export { storageLimits, utf8ByteLength } from './limits';
export { canonicalJson, canonicalSha256 } from './canonicalJson';
export { assertStorageId } from './storageId';
export { requireKnownKeys, readRows, readDelta, validateCommitRequest } from './commitRequest';
export { applyBatch } from './applyBatch';
export { emptySnapshot, validateSnapshot } from './snapshot';
export {
  IndexedDbWorkspaceDriver,
  defaultDatabaseName,
  type CommitStage,
  type IndexedDbWorkspaceDriverOptions,
} from './indexedDbDriver';
export { NativeWorkspaceDriver, toStorageError, type CommandCall } from './nativeDriver';
export { CachingWorkspaceDriver, deepFreeze } from './cachingDriver';
export type {
  Batch,
  CommitRequest,
  CommitResult,
  Delta,
  JsonValue,
  Revisions,
  Row,
  RowCollection,
  SetValue,
  WorkspaceSnapshot,
  WorkspaceStoreDriver,
} from './types';
