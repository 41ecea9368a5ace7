/*
 * Runs each storage job as one call on the shared connection. The three entry points wrap a load,
 * a generation read or a commit in a lambda and hand it to under_lock, which takes the lock,
 * checks it and passes the job's result back unchanged.
 */
#include "storage/workspace_store.h"

namespace tessavorin::storage {
namespace {

// Runs `operation` on the connection under the store's lock, unless the lock is poisoned.
template <class Operation>
auto under_lock(WorkspaceStore& store, Operation operation) -> decltype(operation(std::declval<Connection&>())) {
  // The guard lives until the function returns, so the lock covers the operation's whole run.
  auto connection = store.lock();
  if (connection.poisoned()) return fail(StorageError::storage_io());
  return operation(*connection);
}

}  // namespace

StorageResult<WorkspaceSnapshot> blocking_storage_load(WorkspaceStore& store, const LoadRequest& request) {
  return under_lock(store, [&](const Connection& connection) { return load_workspace(connection, request); });
}

StorageResult<GenerationResult> blocking_storage_generation(WorkspaceStore& store, const LoadRequest& request) {
  return under_lock(store, [&](const Connection& connection) { return read_workspace_generation(connection, request); });
}

StorageResult<CommitResult> blocking_storage_commit(WorkspaceStore& store, const CommitRequest& request) {
  return under_lock(store, [&](const Connection& connection) { return commit_workspace(connection, request); });
}

}  // namespace tessavorin::storage
