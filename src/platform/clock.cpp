/*
 * Turns a system clock instant into whole Unix seconds, never negative.
 */
#include "platform/clock.h"

namespace tessavorin::platform {

std::int64_t unix_seconds_at(std::chrono::system_clock::time_point instant) {
  // floor rounds down, so -0.5 s becomes -1 and is then raised to 0.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(instant.time_since_epoch()).count();
  return seconds < 0 ? 0 : static_cast<std::int64_t>(seconds);
}

std::int64_t current_unix_seconds() { return unix_seconds_at(std::chrono::system_clock::now()); }

}  // namespace tessavorin::platform
