// Status is the request record of "reminders_status": "schemaVersion" (1) and the
// "workspaceId" whose status is asked (a platform id).
//
// Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform_fields/platform_error.h"
#include "platform_fields/record_codec.h"

namespace tessavorin::platform_contract {

struct Status {
  std::uint32_t schema_version = 0;
  std::string workspace_id;
};

const RecordDescription<Status>& describe(std::type_identity<Status>);

// Reads the request (taken over); the failure's description is for the host alone.
ReadResult<Status> parse_status_request(nlohmann::json&& request);

// "schemaVersion" is 1 and "workspaceId" a platform id.
PlatformResult<void> check_status_request(const Status& status);

nlohmann::json status_request_to_json(const Status& status);

}  // namespace tessavorin::platform_contract
