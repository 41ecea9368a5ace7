// Shapes of the workspace store as the page and the host exchange them.

export type JsonValue = null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };

export interface Row {
  id: string;
  value: JsonValue;
}

export type RowCollection = 'records' | 'revisions' | 'outbox' | 'conflicts';

/** The whole stored state of one workspace; row lists are sorted by id. */
export interface WorkspaceSnapshot {
  schemaVersion: 1;
  workspaceId: string;
  generation: number;
  accountId: string | null;
  records: Row[];
  revisions: Row[];
  outbox: Row[];
  conflicts: Row[];
  settings: JsonValue;
  cursor: string | null;
}

export interface Delta {
  upsert: Row[];
  remove: string[];
}

/** Revisions are history: an existing one may be sent again only with the same value. */
export interface Revisions {
  append: Row[];
  remove: string[];
}

export interface SetValue<T> {
  value: T;
}

/** The changes of one commit; every member is optional. */
export interface Batch {
  accountId?: SetValue<string | null>;
  records?: Delta;
  revisions?: Revisions;
  outbox?: Delta;
  conflicts?: Delta;
  settings?: SetValue<JsonValue>;
  cursor?: SetValue<string | null>;
}

export interface CommitRequest {
  schemaVersion: 1;
  workspaceId: string;
  expectedGeneration: number;
  commitId: string;
  batch: Batch;
}

export interface CommitResult {
  schemaVersion: 1;
  generation: number;
  replayed: boolean;
}

/** What every workspace store driver offers; all operations reject with `StorageError`. */
export interface WorkspaceStoreDriver {
  load(workspaceId: string): Promise<WorkspaceSnapshot>;
  generation?(workspaceId: string): Promise<number>;
  commit(workspaceId: string, expectedGeneration: number, commitId: string, batch: Batch): Promise<CommitResult>;
}
