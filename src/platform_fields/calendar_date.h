// CalendarDate is a date of the proleptic Gregorian calendar, years 0000 to 9999, with the
// three operations the contract needs: order, whole days between two dates, the next day.
//
// A plain value; thread-safe.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace tessavorin::platform_contract {

struct CalendarDate {
  std::uint16_t year = 0;  // 0 to 9999
  std::uint8_t month = 1;  // 1 to 12
  std::uint8_t day = 1;    // 1 to the month's length

  auto operator<=>(const CalendarDate&) const = default;
};

// Every year divisible by 4 and either not by 100 or by 400, 0000 included.
bool is_leap_year(std::int64_t year);

// 28 to 31. Precondition: 1 <= month <= 12.
unsigned days_in_month(std::int64_t year, unsigned month);

// Days since 1970-01-01 of the given date of the proleptic Gregorian calendar; negative before.
// Valid for any year a std::int64_t holds a few thousand years around the era.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day);

// Whole days from `from` to `to`; negative when `to` is earlier.
std::int64_t days_between(const CalendarDate& from, const CalendarDate& to);

// The following day, or nullopt after 9999-12-31.
std::optional<CalendarDate> next_day(const CalendarDate& date);

}  // namespace tessavorin::platform_contract
