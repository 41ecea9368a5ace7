/*
 * Turns a date into a day number, so that a distance is one subtraction, while the step to the
 * next day works from month lengths alone.
 */
#include "platform_fields/calendar_date.h"

namespace tessavorin::platform_contract {

bool is_leap_year(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

unsigned days_in_month(std::int64_t year, unsigned month) {
  static constexpr unsigned kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kLengths[month - 1];
}

// Howard Hinnant's days_from_civil: eras of 400 years starting on March 1st.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are shifted to round down: January 0000
  // counts as year -1, giving era -1 and year_of_era 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto year_of_era = static_cast<unsigned>(year - era * 400);
  // With March as month 0 the leap day falls at the year's end; 1 April gives (153 + 2) / 5 = 31,
  // the length of March.
  const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

std::int64_t days_between(const CalendarDate& from, const CalendarDate& to) {
  return days_from_civil(to.year, to.month, to.day) - days_from_civil(from.year, from.month, from.day);
}

std::optional<CalendarDate> next_day(const CalendarDate& date) {
  if (date.day < days_in_month(date.year, date.month)) {
    return CalendarDate{date.year, date.month, static_cast<std::uint8_t>(date.day + 1)};
  }
  if (date.month < 12) return CalendarDate{date.year, static_cast<std::uint8_t>(date.month + 1), 1};
  if (date.year >= 9999) return std::nullopt;
  return CalendarDate{static_cast<std::uint16_t>(date.year + 1), 1, 1};
}

}  // namespace tessavorin::platform_contract
