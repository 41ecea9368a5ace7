// The workspace store: its contract with the host, its drivers, and the repository with the
// sync operations.
export { StorageError, storageErrorCodes, type StorageErrorCode } from './contract/storageError';
export { storageLimits, utf8ByteLength } from './contract/limits';
export { canonicalJson, canonicalSha256 } from './contract/canonicalJson';
export { assertStorageId } from './contract/storageId';
export { requireKnownKeys, readRows, readDelta, validateCommitRequest } from './contract/commitRequest';
export { applyBatch } from './contract/applyBatch';
export { emptySnapshot, validateSnapshot } from './contract/snapshot';
export {
  IndexedDbWorkspaceDriver,
  defaultDatabaseName,
  type CommitStage,
  type IndexedDbWorkspaceDriverOptions,
} from './drivers/indexedDbDriver';
export { NativeWorkspaceDriver, toStorageError, type CommandCall } from './drivers/nativeDriver';
export { CachingWorkspaceDriver, deepFreeze } from './drivers/cachingDriver';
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
} from './contract/types';
export {
  WorkspaceRepository,
  MAX_SERIES_RECORDS,
  type BatchBuilder,
  type RepositoryDriver,
  type SaveOptions,
  type WorkspaceRepositoryOptions,
} from './repository/workspaceRepository';
export { MAX_IMPORT_RECORDS, type ImportCopiesOptions } from './repository/importCopies';
export type { ConflictResolution } from './repository/conflictResolution';
export { canonicalCopy, makeRow, sameCanonical } from './repository/canonicalCopy';
export { refuseDowngrade } from './repository/schemaDowngrade';
export { remapCopies } from './repository/recordCopies';
export { readRecordRow, readRecordRows } from './repository/recordRows';
export { readOutbox } from './repository/outboxRows';
export { readConflicts } from './repository/conflictRows';
export { settingsNamespaces, settingsObject, type SettingsNamespace } from './repository/settingsNamespaces';
export { defaultPreferences, readPreferences, type Preferences } from './repository/preferences';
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
} from './repository/rowValues';
