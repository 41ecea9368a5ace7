// Version is the request record of "widget_take_activation" and
// "native_request_notification_permission": one member, "schemaVersion", which must be 1.
// Its normalized form is always {"schemaVersion":1}.
//
// Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform_fields/platform_error.h"
#include "platform_fields/record_codec.h"

namespace tessavorin::platform_contract {

struct Version {
  std::uint32_t schema_version = 0;
};

const RecordDescription<Version>& describe(std::type_identity<Version>);

// Reads the request (taken over) as a Version; any fault is "INVALID_INPUT".
PlatformResult<Version> parse_version_request(nlohmann::json&& request);

// "schemaVersion" is 1.
PlatformResult<void> check_version_request(const Version& version);

nlohmann::json version_request_to_json(const Version& version);

}  // namespace tessavorin::platform_contract
