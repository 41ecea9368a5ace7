#include "platform_fields/rfc3339.h"

#include <algorithm>
#include <cstddef>

#include "platform_fields/calendar_date.h"
#include "platform_fields/field_rules.h"

namespace tessavorin::platform_contract {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

bool is_digit(char byte) { return byte >= '0' && byte <= '9'; }

// The two-digit number at `at`, or nullopt.
std::optional<unsigned> two_digits(std::string_view text, std::size_t at) {
  if (at + 2 > text.size() || !is_digit(text[at]) || !is_digit(text[at + 1])) return std::nullopt;
  return static_cast<unsigned>(text[at] - '0') * 10 + static_cast<unsigned>(text[at + 1] - '0');
}

std::int64_t floor_divide(std::int64_t number, std::int64_t divisor) {
  const std::int64_t quotient = number / divisor;
  return quotient * divisor > number ? quotient - 1 : quotient;
}

// The day of the month of the date `days` days after 1970-01-01 (Howard Hinnant's civil_from_days).
unsigned day_of_month_from_days(std::int64_t days) {
  const std::int64_t shifted = days + 719468;
  const std::int64_t era = floor_divide(shifted, 146097);
  const auto day_of_era = static_cast<unsigned>(shifted - era * 146097);
  const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const unsigned month_index = (5 * day_of_year + 2) / 153;
  return day_of_year - (153 * month_index + 2) / 5 + 1;
}

}  // namespace

std::optional<Instant> parse_rfc3339(std::string_view text) {
  // Fixed part: "YYYY-MM-DD" + separator + "hh:mm:ss" is 19 bytes.
  if (text.size() < 20) return std::nullopt;
  const auto date = parse_calendar_date(text.substr(0, 10));
  if (!date) return std::nullopt;
  if (static_cast<unsigned char>(text[10]) > 0x7F) return std::nullopt;
  const auto hour = two_digits(text, 11);
  const auto minute = two_digits(text, 14);
  const auto second = two_digits(text, 17);
  if (!hour || !minute || !second || text[13] != ':' || text[16] != ':') return std::nullopt;
  if (*hour > 23 || *minute > 59 || *second > 60) return std::nullopt;

  std::size_t at = 19;
  std::uint32_t nanoseconds = 0;
  if (text[at] == '.') {
    ++at;
    const std::size_t first_digit = at;
    for (; at < text.size() && is_digit(text[at]); ++at) {
      if (at - first_digit < 9) nanoseconds = nanoseconds * 10 + static_cast<std::uint32_t>(text[at] - '0');
    }
    if (at == first_digit) return std::nullopt;
    for (std::size_t scale = at - first_digit; scale < 9; ++scale) nanoseconds *= 10;
  }

  std::int64_t offset_seconds = 0;
  if (at == text.size()) return std::nullopt;
  if (text[at] == 'Z' || text[at] == 'z') {
    ++at;
  } else if (text[at] == '+' || text[at] == '-') {
    const auto offset_hour = two_digits(text, at + 1);
    const auto offset_minute = two_digits(text, at + 4);
    if (!offset_hour || !offset_minute || at + 3 >= text.size() || text[at + 3] != ':') return std::nullopt;
    if (*offset_hour > 23 || *offset_minute > 59) return std::nullopt;
    offset_seconds = static_cast<std::int64_t>(*offset_hour) * 3600 + *offset_minute * 60;
    if (text[at] == '-') offset_seconds = -offset_seconds;
    at += 6;
  } else {
    return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;

  const std::int64_t day_number = days_from_civil(date->year, date->month, date->day);
  const std::int64_t local_seconds = *hour * 3600 + *minute * 60 + std::min(*second, 59u);
  std::int64_t unix_seconds = day_number * kSecondsPerDay + local_seconds - offset_seconds;

  if (*second == 60) {
    // Only the last second of a month in UTC may be a leap second; it reads as the last instant of its :59.
    const std::int64_t utc_day = floor_divide(unix_seconds, kSecondsPerDay);
    if (unix_seconds - utc_day * kSecondsPerDay != kSecondsPerDay - 1) return std::nullopt;
    if (day_of_month_from_days(utc_day + 1) != 1) return std::nullopt;
    nanoseconds = 999'999'999;
  }
  return Instant{unix_seconds, nanoseconds};
}

}  // namespace tessavorin::platform_contract
