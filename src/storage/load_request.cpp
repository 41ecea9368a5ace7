/*
 * Reads a JSON request into a LoadRequest by checking only its shape, so a version of 7 parses
 * here and is left for the operation to refuse.
 */
#include "storage/load_request.h"

#include "json/read.h"

namespace tessavorin::storage {

StorageResult<LoadRequest> parse_load_request(const nlohmann::json& request) {
  if (!json::has_only_members(request, {"schemaVersion", "workspaceId"})) return fail(StorageError::invalid_input());
  const auto* schema_version = json::find_member(request, "schemaVersion");
  const auto* workspace_id = json::find_member(request, "workspaceId");
  // A missing member and one of the wrong type both come out empty, so one test covers them.
  const auto version = schema_version ? json::read_unsigned32(*schema_version) : std::nullopt;
  const std::string* id = workspace_id ? json::read_text(*workspace_id) : nullptr;
  if (!version || id == nullptr) return fail(StorageError::invalid_input());
  return LoadRequest{*version, *id};
}

}  // namespace tessavorin::storage
