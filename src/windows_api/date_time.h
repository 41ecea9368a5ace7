// Conversions between Unix seconds and the Windows DateTime (100-nanosecond intervals since
// 1601-01-01T00:00:00Z). Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <optional>

#include "windows_api/notification_platform.h"

namespace tessavorin::windows_api {

// Seconds from 1601-01-01T00:00:00Z to 1970-01-01T00:00:00Z.
inline constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
inline constexpr std::int64_t kIntervalsPerSecond = 10'000'000;

// (seconds + 11,644,473,600) × 10,000,000; nullopt when that leaves the signed 64-bit range.
std::optional<DateTime> date_time_from_unix_seconds(std::int64_t unix_seconds);

// Whole seconds since 1970 (the fraction dropped); nullopt for a time before 1970.
std::optional<std::int64_t> unix_seconds_from_date_time(DateTime time);

}  // namespace tessavorin::windows_api
