// Zone names and UTC offsets from the embedded zone table: which names are zones, the offset a
// zone's clocks keep at an instant, the instants at which they read a local time, and where a
// local day begins. Times are whole seconds: instants as UTC epoch seconds, local times as the
// wall clock counted as if it were UTC.
//
// Pure functions over constant data; thread-safe.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "zone_rules/zone_table.h"

namespace tessavorin::zone_rules {

using ZoneRef = const table::Zone*;

// The zone a name stands for: a zone id or a link of the release, matched without regard to
// ASCII letter case; nullptr for any other name.
ZoneRef find_zone(std::string_view name);

// The zone's UTC offset, in seconds, at the instant.
std::int32_t offset_at(ZoneRef zone, std::int64_t instant);

// The instants at which the zone's clocks read `local`: none in a gap, two (earlier first) in a
// fold, otherwise one.
std::vector<std::int64_t> local_candidates(ZoneRef zone, std::int64_t local);

// The first instant of the local day `day` (days since 1970-01-01), also where its midnight
// falls in a gap.
std::int64_t start_of_local_day(ZoneRef zone, std::int64_t day);

// The release the table was made from, such as "2026d".
std::string_view release();

}  // namespace tessavorin::zone_rules
