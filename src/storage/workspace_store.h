// WorkspaceStore: the one open connection to "tessavorin.sqlite3", behind a lock that every
// storage command holds for its whole run, so loads, generation reads and commits of the
// program never overlap. The setup step opens the connection (open_workspace_store) and shares
// the store by reference count; the commands hand these blocking jobs to the blocking pool.
//
// Thread-safe: each job takes the lock. A job that fails while holding it (an exception
// escapes) poisons the lock, and from then on every job answers STORAGE_IO without touching
// the database.
#pragma once

#include "runtime/poisonable_mutex.h"
#include "storage/commit_transaction.h"
#include "storage/load_request.h"
#include "storage/sqlite.h"
#include "storage/storage_error.h"
#include "storage/workspace_load.h"

namespace tessavorin::storage {

using WorkspaceStore = runtime::PoisonableMutex<Connection>;

StorageResult<WorkspaceSnapshot> blocking_storage_load(WorkspaceStore& store, const LoadRequest& request);
StorageResult<GenerationResult> blocking_storage_generation(WorkspaceStore& store, const LoadRequest& request);
StorageResult<CommitResult> blocking_storage_commit(WorkspaceStore& store, const CommitRequest& request);

}  // namespace tessavorin::storage
