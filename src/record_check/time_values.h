// The time values of records: calendar dates, instants, zone names and local date-times, read
// by the page's rules (fixed-width texts, years 0001 to 9999) with its codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "record_check/web_view_zone.h"
#include "zone_rules/zone_rules.h"

namespace tessavorin::record_check {

// A calendar date YYYY-MM-DD: its day number, else INVALID_DATE `field`.
std::int64_t check_date(const nlohmann::json& value, const std::string& field);

// An RFC 3339 instant with "Z" or an offset: its whole UTC epoch seconds (the fraction cannot
// change the order of whole-second instants), else INVALID_INSTANT (INVALID_DATE for its date
// part) `field`. With `whole_seconds`, a nonzero fraction is refused.
std::int64_t check_instant(const nlohmann::json& value, const std::string& field, bool whole_seconds);

// A zone as both readings know it: the embedded release and the window's web view.
struct CheckedZone {
  zone_rules::ZoneRef table;
  WebViewZone web_view;
};

// A zone name of the embedded release that the web view knows too, else INVALID_TIME_ZONE
// `field`: a zone one device's page refuses must not pass.
CheckedZone check_time_zone(const nlohmann::json& value, const std::string& field);

// The instants at which the zone's clocks read a local date-time YYYY-MM-DDTHH:MM[:SS]: none
// in a gap, two (earlier first) in a fold; INVALID_INSTANT "localDateTime" for a text that is
// no real reading or an instant outside the years 0001 to 9999. One overload per reading.
std::vector<std::int64_t> local_date_time_candidates(const std::string& text, zone_rules::ZoneRef zone);
std::vector<std::int64_t> local_date_time_candidates(const std::string& text, const WebViewZone& zone);

// The day number of the local date the zone's clocks show at the instant, by one reading.
std::int64_t local_day_of_instant(std::int64_t instant, zone_rules::ZoneRef zone);
std::int64_t local_day_of_instant(std::int64_t instant, const WebViewZone& zone);

// True for day numbers of the years 0001 to 9999.
bool is_storable_day(std::int64_t day);

}  // namespace tessavorin::record_check
