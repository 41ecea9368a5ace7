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
export {
  WorkspaceRepository,
  MAX_SERIES_RECORDS,
  type BatchBuilder,
  type RepositoryDriver,
  type SaveOptions,
  type WorkspaceRepositoryOptions,
} from './workspaceRepository';
export { MAX_IMPORT_RECORDS, type ImportCopiesOptions } from './importCopies';
export type { ConflictResolution } from './conflictResolution';
export { canonicalCopy, makeRow, sameCanonical } from './canonicalCopy';
export { refuseDowngrade } from './schemaDowngrade';
export { remapCopies } from './recordCopies';
export { readRecordRow, readRecordRows } from './recordRows';
export { readOutbox } from './outboxRows';
export { readConflicts } from './conflictRows';
export { settingsNamespaces, settingsObject, type SettingsNamespace } from './settingsNamespaces';
export { defaultPreferences, readPreferences, type Preferences } from './preferences';
export {
  MAX_SEND_ATTEMPTS,
  REVISIONS_PER_RECORD,
  type OutboxEntry,
  type OutboxError,
  type OutboxState,
  type Revision,
  type StoredRecord,
  type SyncConflict,
  type WorkspaceSettings,
} from './rowValues';
