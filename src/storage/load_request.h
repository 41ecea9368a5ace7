// LoadRequest: the request of "storage_load" and "storage_generation", and its reader.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "storage/storage_error.h"

namespace tessavorin::storage {

struct LoadRequest {
  std::uint32_t schema_version = 0;  // judged by the operation, which accepts only 1
  std::string workspace_id;          // judged by the operation: a storage id
};

// Reads {"schemaVersion": <unsigned 32-bit integer>, "workspaceId": <text>}; both members are
// required and no other is allowed. Any failure is INVALID_INPUT.
StorageResult<LoadRequest> parse_load_request(const nlohmann::json& request);

}  // namespace tessavorin::storage
