// The two reads of the workspace database: the whole stored state of one workspace (in one
// deferred transaction, so the workspace and its rows come from the same state of the file)
// and its commit counter alone. Neither changes the file; an unknown workspace reads as empty
// with generation 0.
//
// Not synchronized: the caller holds the WorkspaceStore lock for the whole call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "storage/load_request.h"
#include "storage/row.h"
#include "storage/sqlite.h"
#include "storage/storage_error.h"

namespace tessavorin::storage {

struct WorkspaceSnapshot {
  std::uint32_t schema_version = 1;
  std::string workspace_id;
  std::uint64_t generation = 0;
  std::optional<std::string> account_id;
  // Each list in ascending byte order of the row ids.
  std::vector<Row> records;
  std::vector<Row> revisions;
  std::vector<Row> outbox;
  std::vector<Row> conflicts;
  nlohmann::json settings;  // null when none is stored
  std::optional<std::string> cursor;
};

struct GenerationResult {
  std::uint32_t schema_version = 1;
  std::uint64_t generation = 0;
};

// Stored texts are canonical and never deeper than 64; reading allows twice that.
inline constexpr std::size_t kMaxStoredJsonDepth = 128;

// schemaVersion other than 1: SCHEMA_UNSUPPORTED; a workspace id that is not a storage id:
// INVALID_INPUT; a stored value that does not read back, or a column of the wrong type or
// range: STORAGE_IO.
StorageResult<WorkspaceSnapshot> load_workspace(const Connection& connection, const LoadRequest& request);
StorageResult<GenerationResult> read_workspace_generation(const Connection& connection, const LoadRequest& request);

// Reads a stored JSON text back; any failure is STORAGE_IO.
StorageResult<nlohmann::json> parse_stored_json(std::string_view text);

}  // namespace tessavorin::storage
