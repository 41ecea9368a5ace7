/*
 * Shifts between the 1970 and 1601 epochs and scales by 10,000,000, with the range checked before
 * arithmetic that could overflow.
 */
#include "windows_api/date_time.h"

#include <limits>

namespace tessavorin::windows_api {

std::optional<DateTime> date_time_from_unix_seconds(std::int64_t unix_seconds) {
  // Dividing truncates toward zero, so both bounds lie inside the true limits and the sum and
  // product below cannot overflow.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / kIntervalsPerSecond - kSecondsFrom1601To1970;
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min() / kIntervalsPerSecond - kSecondsFrom1601To1970;
  if (unix_seconds > kMax || unix_seconds < kMin) return std::nullopt;
  return (unix_seconds + kSecondsFrom1601To1970) * kIntervalsPerSecond;
}

std::optional<std::int64_t> unix_seconds_from_date_time(DateTime time) {
  constexpr DateTime kUnixEpoch = kSecondsFrom1601To1970 * kIntervalsPerSecond;
  if (time < kUnixEpoch) return std::nullopt;
  return (time - kUnixEpoch) / kIntervalsPerSecond;
}

}  // namespace tessavorin::windows_api
