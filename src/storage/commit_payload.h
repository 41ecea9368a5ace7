// The payload of a commit: the request without its commit id, {"batch", "expectedGeneration",
// "schemaVersion", "workspaceId"}. Its canonical SHA-256 is the payload hash kept in the
// commit's receipt. Pure functions; thread-safe.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "storage/commit_request.h"
#include "storage/storage_error.h"

namespace tessavorin::storage {

// The JSON value of the batch as read: only the members that were present, each SetValue as
// {"value"}, each Delta as {"upsert", "remove"}, Revisions as {"append", "remove"}, each row as
// {"id", "value"}. For a request that was read, this equals the request's own "batch".
nlohmann::json batch_to_json(const Batch& batch);

// The canonical text of the payload, written straight from the records: the same text as the
// canonical JSON of the payload built around batch_to_json, without building that value.
// INVALID_INPUT when the batch's own canonical text exceeds `batch_cap` bytes, or when a
// value cannot be written (depth counted from the payload's root).
StorageResult<std::string> commit_payload_text(const CommitRequest& request, std::uint64_t batch_cap);

}  // namespace tessavorin::storage
