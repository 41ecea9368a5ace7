/*
 * Answers the two widget commands once the platform gate has passed the request, so a refused
 * request gets the gate's own error first. Past the gate, publishing fails as unavailable, while
 * taking an activation succeeds with JSON null.
 */
#include "platform/widget_commands.h"

#include "platform_contract/platform_request_gate.h"

namespace tessavorin::platform {

using platform_contract::fail;
using platform_contract::PlatformError;

PlatformOutcome widget_publish(nlohmann::json&& request, std::int64_t now) {
  const auto normalized = platform_contract::parse_platform_request("widget_publish", std::move(request), now);
  if (!normalized) return fail(normalized.error());
  return fail(PlatformError::platform_unavailable());
}

PlatformOutcome widget_take_activation(nlohmann::json&& request, std::int64_t now) {
  const auto normalized = platform_contract::parse_platform_request("widget_take_activation", std::move(request), now);
  if (!normalized) return fail(normalized.error());
  return nlohmann::json(nullptr);
}

}  // namespace tessavorin::platform
