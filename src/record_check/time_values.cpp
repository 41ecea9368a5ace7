/*
 * Turns the texts of dates, instants and local date-times into day numbers and epoch seconds, and
 * zone names into the two readings of a zone. The helpers digits and date_day read fixed columns
 * and answer nullopt on failure, which leaves the choice of code and field to the checking
 * functions above them. Day numbers and seconds share one origin, so a day times kSecondsPerDay is
 * its midnight in UTC. A zone goes through check_time_zone first; its two halves then feed the
 * paired overloads at the end.
 */
#include "record_check/time_values.h"

#include <optional>
#include <string_view>

#include "json/utf8.h"
#include "record_check/refusal.h"
#include "record_check/values.h"
#include "zone_rules/civil_days.h"

namespace tessavorin::record_check {
namespace {

using zone_rules::kSecondsPerDay;

// Longest zone text, in UTF-16 units.
constexpr std::size_t kMaxTimeZoneLength = 100;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number written by `count` ASCII digits at `at`, or nullopt.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  // Answers nullopt past the end of the text, so check_instant may ask for offset digits that a
  // short text lacks.
  if (at + count > text.size()) return std::nullopt;
  int number = 0;
  for (std::size_t index = at; index < at + count; ++index) {
    if (!is_digit(text[index])) return std::nullopt;
    number = number * 10 + (text[index] - '0');
  }
  return number;
}

bool is_real_date(int year, int month, int day) {
  // The month is tested before days_in_month is asked for it, and the four digits read by date_day
  // cap the year at 9999. 2024-02-29 passes, 2023-02-29 does not.
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 &&
         static_cast<unsigned>(day) <= zone_rules::days_in_month(year, static_cast<unsigned>(month));
}

// The day number of a YYYY-MM-DD text of a real date of the years 0001 to 9999.
std::optional<std::int64_t> date_day(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = digits(text, 0, 4);
  const auto month = digits(text, 5, 2);
  const auto day = digits(text, 8, 2);
  if (!year || !month || !day || !is_real_date(*year, *month, *day)) return std::nullopt;
  return zone_rules::day_number(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
}

}  // namespace

bool is_storable_day(std::int64_t day) {
  return day >= zone_rules::day_number(1, 1, 1) && day <= zone_rules::day_number(9999, 12, 31);
}

std::int64_t check_date(const nlohmann::json& value, const std::string& field) {
  const auto* text = text_of(value);
  const auto day = text ? date_day(*text) : std::nullopt;
  if (!day) refuse("INVALID_DATE", field);
  return *day;
}

// Tests the shape first, then the date, then the ranges: "2023-02-30T25:00:00Z" is refused as
// INVALID_DATE although its hour is wrong too.
std::int64_t check_instant(const nlohmann::json& value, const std::string& field, bool whole_seconds) {
  const auto* text = text_of(value);
  if (!text) refuse("INVALID_INSTANT", field);
  const std::string_view instant(*text);
  // date "T" hh ":" mm ":" ss [ "." 1-9 digits ] ( "Z" | sign hh ":" mm )
  bool shaped = instant.size() >= 20 && instant[10] == 'T' && instant[13] == ':' && instant[16] == ':';
  std::size_t at = 19;
  std::size_t fraction_digits = 0;
  std::int64_t fraction = 0;
  if (shaped && instant[at] == '.') {
    ++at;
    // Stops after a tenth digit: enough to tell that the fraction is too long, while the number
    // stays far within 64 bits.
    while (at < instant.size() && is_digit(instant[at]) && fraction_digits < 10) {
      fraction = fraction * 10 + (instant[at] - '0');
      ++fraction_digits;
      ++at;
    }
    shaped = fraction_digits >= 1 && fraction_digits <= 9;
  }
  int offset_sign = 0;
  std::optional<int> offset_hours = 0;
  std::optional<int> offset_minutes = 0;
  if (shaped && at < instant.size() && instant[at] == 'Z') {
    shaped = at + 1 == instant.size();
  } else if (shaped && at < instant.size() && (instant[at] == '+' || instant[at] == '-')) {
    offset_sign = instant[at] == '-' ? -1 : 1;
    offset_hours = digits(instant, at + 1, 2);
    offset_minutes = digits(instant, at + 4, 2);
    // The length is compared first and guards the read of the colon.
    shaped = at + 6 == instant.size() && instant[at + 3] == ':' && offset_hours && offset_minutes;
  } else {
    shaped = false;
  }
  const auto hours = shaped ? digits(instant, 11, 2) : std::nullopt;
  const auto minutes = shaped ? digits(instant, 14, 2) : std::nullopt;
  const auto seconds = shaped ? digits(instant, 17, 2) : std::nullopt;
  const bool date_shaped = shaped && digits(instant, 0, 4) && instant[4] == '-' && digits(instant, 5, 2) &&
                           instant[7] == '-' && digits(instant, 8, 2);
  // A 60 in the seconds is refused before the date is looked at, while 61 waits for the range test
  // and so ranks behind an unreal date.
  if (!date_shaped || !hours || !minutes || !seconds || *seconds == 60) refuse("INVALID_INSTANT", field);
  const auto day = date_day(instant.substr(0, 10));
  if (!day) refuse("INVALID_DATE", field);
  if (*hours > 23 || *minutes > 59 || *seconds > 59 || *offset_hours > 23 || *offset_minutes > 59) {
    refuse("INVALID_INSTANT", field);
  }
  // Judged by value, so a fraction of zeros such as ".000" still counts as whole seconds.
  if (whole_seconds && fraction != 0) refuse("INVALID_INSTANT", field);
  // An offset says how far the clock runs ahead of UTC, so it is subtracted: the time
  // 10:00:00+02:00 gives 36000 - 7200 = 28800, which is 08:00 UTC.
  const std::int64_t epoch = *day * kSecondsPerDay + *hours * 3600 + *minutes * 60 + *seconds -
                             (offset_sign == 0 ? 0 : offset_sign * (*offset_hours * 3600 + *offset_minutes * 60));
  // An offset can carry the instant out of 0001-9999, where it could never be read back.
  if (!is_storable_day(zone_rules::day_of_seconds(epoch))) refuse("INVALID_INSTANT", field);
  return epoch;
}

CheckedZone check_time_zone(const nlohmann::json& value, const std::string& field) {
  const auto* text = text_of(value);
  if (!text || text->empty() || json::utf16_units(*text) > kMaxTimeZoneLength) refuse("INVALID_TIME_ZONE", field);
  const auto zone = zone_rules::find_zone(*text);
  auto web_view = zone ? WebViewZone::find(*text) : std::nullopt;
  if (!web_view) refuse("INVALID_TIME_ZONE", field);
  return {zone, std::move(*web_view)};
}

namespace {

// The wall clock of a local date-time text, counted as if it were UTC.
std::int64_t local_seconds(std::string_view local) {
  // The size tests come first and guard the fixed positions. "1970-01-02T01:30" has no seconds,
  // counts them as 0 and gives 86400 + 3600 + 1800 = 91800.
  const bool shaped = (local.size() == 16 || (local.size() == 19 && local[16] == ':')) && local[10] == 'T' &&
                      local[13] == ':';
  const auto day = shaped ? date_day(local.substr(0, 10)) : std::nullopt;
  const auto hour = shaped ? digits(local, 11, 2) : std::nullopt;
  const auto minute = shaped ? digits(local, 14, 2) : std::nullopt;
  const auto second = local.size() == 19 ? digits(local, 17, 2) : std::optional<int>(0);
  // A date part of the right shape but no real date is no reading either.
  if (!day || !hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59) {
    refuse("INVALID_INSTANT", "localDateTime");
  }
  return *day * kSecondsPerDay + *hour * 3600 + *minute * 60 + *second;
}

std::vector<std::int64_t> storable(std::vector<std::int64_t> candidates) {
  // One instant out of range refuses the text even when the other candidate of a fold is in range;
  // an empty list, the answer for a gap, passes through.
  for (const std::int64_t instant : candidates) {
    if (!is_storable_day(zone_rules::day_of_seconds(instant))) refuse("INVALID_INSTANT", "localDateTime");
  }
  return candidates;
}

}  // namespace

std::vector<std::int64_t> local_date_time_candidates(const std::string& text, zone_rules::ZoneRef zone) {
  return storable(zone_rules::local_candidates(zone, local_seconds(text)));
}

std::vector<std::int64_t> local_date_time_candidates(const std::string& text, const WebViewZone& zone) {
  return storable(zone.local_candidates(local_seconds(text)));
}

std::int64_t local_day_of_instant(std::int64_t instant, zone_rules::ZoneRef zone) {
  // Shifting the instant by the offset in force turns the UTC day count into the local one: 82800
  // is 23:00 on day 0, and with an offset of 7200 it becomes 90000, on day 1.
  return zone_rules::day_of_seconds(instant + zone_rules::offset_at(zone, instant));
}

std::int64_t local_day_of_instant(std::int64_t instant, const WebViewZone& zone) {
  return zone_rules::day_of_seconds(instant + zone.offset_at(instant));
}

}  // namespace tessavorin::record_check
