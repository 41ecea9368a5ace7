// The commit of one request as a single immediate transaction, with the store's two
// guarantees: a commit applies only on top of the generation its sender saw (else
// CAS_CONFLICT with the current generation), and a commit id applies at most once (a receipt
// answers a repeated request with its first result; another request under a used id is
// COMMIT_ID_REUSED). Any failure rolls the transaction back and leaves the file as it was.
//
// Not synchronized: the caller holds the WorkspaceStore lock for the whole call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/commit_request.h"
#include "storage/sqlite.h"
#include "storage/storage_error.h"

namespace tessavorin::storage {

struct CommitResult {
  std::uint32_t schema_version = 1;
  std::uint64_t generation = 0;  // produced by the commit, or recorded in the receipt of a replay
  bool replayed = false;         // answered from a receipt
};

StorageResult<CommitResult> commit_workspace(const Connection& connection, const CommitRequest& request);

// Writes one collection's change inside the caller's transaction: upserts in list order, then
// removals (removing an unknown id is no error). With `append_only`, a row that is stored
// already must be re-sent with the identical canonical text, else INVALID_INPUT.
StorageResult<void> apply_collection_delta(const Connection& connection, std::string_view workspace_id,
                                           std::string_view collection, const std::vector<Row>& rows,
                                           const std::vector<std::string>& removed_ids, bool append_only);

}  // namespace tessavorin::storage
