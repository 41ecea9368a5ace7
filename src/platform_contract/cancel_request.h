// Cancel is the request record of "reminders_cancel": "schemaVersion" (1), the "workspaceId"
// whose plan is changed, the "expectedRevision" of the reminder journal the caller last saw,
// and the "ids" of the reminders to remove (at most 256 distinct platform ids, in the order sent).
//
// Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform_fields/platform_error.h"
#include "platform_fields/record_codec.h"

namespace tessavorin::platform_contract {

struct Cancel {
  std::uint32_t schema_version = 0;
  std::string workspace_id;
  std::uint64_t expected_revision = 0;
  std::vector<std::string> ids;
};

const RecordDescription<Cancel>& describe(std::type_identity<Cancel>);

// Reads the request (taken over); any fault is "INVALID_INPUT".
PlatformResult<Cancel> parse_cancel_request(nlohmann::json&& request);

// In order: "schemaVersion" 1, "workspaceId" a platform id, "expectedRevision" below the
// revision bound, at most 256 ids, each a platform id and none repeated (byte for byte).
PlatformResult<void> check_cancel_request(const Cancel& cancel);

nlohmann::json cancel_request_to_json(const Cancel& cancel);

}  // namespace tessavorin::platform_contract
