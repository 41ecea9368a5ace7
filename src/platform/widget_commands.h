// The two widget commands. This platform has no home-screen widget: each checks its request
// through the platform request gate and then answers at once, without any handler.
//
// Pure functions; thread-safe.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/platform_handlers.h"

namespace tessavorin::platform {

// The gate's refusal, or "PLATFORM_UNAVAILABLE" for a valid snapshot (which is dropped).
PlatformOutcome widget_publish(nlohmann::json&& request, std::int64_t now);

// The gate's refusal, or null: there is never an activation to take.
PlatformOutcome widget_take_activation(nlohmann::json&& request, std::int64_t now);

}  // namespace tessavorin::platform
