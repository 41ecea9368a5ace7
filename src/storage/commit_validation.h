// The checks of a commit request, made completely before its transaction opens, and its
// payload hash: the digest that tells a repeated commit from a different one under the same
// commit id. Validation has no side effects.
//
// Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/commit_request.h"
#include "storage/storage_error.h"

namespace tessavorin::storage {

// Canonical bytes of one row value.
inline constexpr std::uint64_t kMaxRowValueBytes = 1'048'576;
// Rows and removed ids of all four collections of one commit together.
inline constexpr std::size_t kMaxCommitOperations = 2000;
// Bytes of a cursor text.
inline constexpr std::size_t kMaxCursorBytes = 1024;
// Canonical bytes of a whole batch, and of the settings value a commit stores.
inline constexpr std::uint64_t kMaxBatchBytes = 16'777'216;
// An expected generation must lie below 2^53.
inline constexpr std::uint64_t kExpectedGenerationBound = 9007199254740992;

// Checks one collection's change: every id a storage id and none twice (upserted and removed
// ids counted together), every row value within kMaxRowValueBytes of canonical JSON. Returns
// its number of operations, or INVALID_INPUT.
StorageResult<std::size_t> validate_collection_delta(const std::vector<Row>& rows,
                                                     const std::vector<std::string>& removed_ids);

// Checks the whole request: schemaVersion 1 (else SCHEMA_UNSUPPORTED), then ids, expected
// generation, collections, operation count, account id, cursor and batch size (each
// INVALID_INPUT). Returns the payload hash: the canonical SHA-256 of {"batch", "expectedGeneration",
// "schemaVersion", "workspaceId"}; the commit id is not part of it.
StorageResult<std::string> validate_commit_request(const CommitRequest& request);

}  // namespace tessavorin::storage
