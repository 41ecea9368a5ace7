// The platform request gate: the single entrance of the nine platform commands. Before any
// handler sees a request the gate measures its canonical JSON against a byte cap, selects the
// command's record by the command name, reads the request into that record (refusing whatever
// the record does not declare), validates every member (against `now` for "session_write" and
// "reminders_reconcile") and writes the validated record into a new JSON value: the normalized
// request, the only thing that travels on. Every refusal is "INVALID_INPUT" without a
// revision; the gate never says which rule failed.
//
// Pure function: no file, database, credential or device, no shared state; thread-safe.
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform_fields/platform_error.h"

namespace tessavorin::platform_contract {

// Caps of a request's canonical JSON text: "widget_publish" and every other name.
inline constexpr std::uint64_t kWidgetPublishCapBytes = 524'288;
inline constexpr std::uint64_t kPlatformRequestCapBytes = 262'144;

// `name` is the command name, compared byte for byte; `request` the command's "request"
// argument, taken over; `now` whole Unix seconds (0 before 1970), read once by the caller.
PlatformResult<nlohmann::json> parse_platform_request(std::string_view name, nlohmann::json&& request,
                                                      std::int64_t now);

}  // namespace tessavorin::platform_contract
