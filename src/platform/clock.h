// The current time of the platform commands: the system clock as whole Unix seconds, 0 for any
// instant before 1970. Read once per command by the command's caller and handed on.
//
// Thread-safe.
#pragma once

#include <chrono>
#include <cstdint>

namespace tessavorin::platform {

// Whole seconds from 1970-01-01T00:00:00Z to `instant`, the fraction dropped; 0 before 1970.
std::int64_t unix_seconds_at(std::chrono::system_clock::time_point instant);

// unix_seconds_at of the system clock now.
std::int64_t current_unix_seconds();

}  // namespace tessavorin::platform
