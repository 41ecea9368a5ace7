// Proleptic Gregorian day numbers (days since 1970-01-01) of calendar dates, and back.
// Pure functions; thread-safe.
#pragma once

#include <cstdint>

namespace tessavorin::zone_rules {

inline constexpr std::int64_t kSecondsPerDay = 86400;

struct CivilDate {
  std::int64_t year;
  unsigned month;  // 1 to 12
  unsigned day;    // 1 to 31
};

bool is_leap_year(std::int64_t year);
unsigned days_in_month(std::int64_t year, unsigned month);

// The day number of a date; the day may lie past the month's end (it rolls over).
std::int64_t day_number(std::int64_t year, unsigned month, unsigned day);
CivilDate civil_date(std::int64_t day_number);

// Floor division of seconds into days.
std::int64_t day_of_seconds(std::int64_t seconds);

}  // namespace tessavorin::zone_rules
