// The strict RFC 3339 (section 5.6) date-time reader of the host: reminder fire times, session
// expiries and the widget snapshot's build time.
//
// Accepted: "YYYY-MM-DD", one ASCII character as separator ("T", "t", a space, ...),
// "hh:mm:ss" with hour 00-23, minute 00-59, second 00-59 (or 60, see below), optionally "."
// and one or more digits (those after the ninth do not count), then "Z", "z" or "+hh:mm" /
// "-hh:mm" with hour 00-23 and minute 00-59, and nothing after. The date has year 0000-9999 and
// a day that exists in its month. A second of 60 is accepted only where the time, moved to UTC,
// is 23:59:60 on the last day of a month; it reads as 23:59:59.999999999.
//
// Pure function; thread-safe; no allocation.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessavorin::platform_contract {

struct Instant {
  std::int64_t unix_seconds = 0;  // whole seconds since 1970-01-01T00:00:00Z, offset taken off, fraction dropped
  std::uint32_t nanoseconds = 0;  // 0 to 999,999,999

  bool operator==(const Instant&) const = default;
};

std::optional<Instant> parse_rfc3339(std::string_view text);

}  // namespace tessavorin::platform_contract
