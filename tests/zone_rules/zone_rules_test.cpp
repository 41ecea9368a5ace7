// The embedded zone table against Python's zoneinfo (tests/fixtures/zoneinfo-transitions.json,
// every offset change 1970-2037 of a sample of zones) and against known readings.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "zone_rules/civil_days.h"
#include "zone_rules/zone_rules.h"

namespace tessavorin::zone_rules {
namespace {

constexpr std::int64_t kFirst = 0;            // 1970-01-01
constexpr std::int64_t kLast = 2145916800;    // 2038-01-01

std::int64_t at(std::int64_t year, unsigned month, unsigned day, std::int64_t seconds = 0) {
  return day_number(year, month, day) * kSecondsPerDay + seconds;
}

// Where Debian's zoneinfo and the table differ: Morocco keeps +01 from 2026 on in 2026d; the
// package writes Tehran's 1979 change at 0:00 instead of 24:00 and London's 1971 line end
// without its UTC mark; and the table reads Moscow's line change of 1991-03-31 2:00s as an hour
// of +02 before that year's summer time.
bool known_difference(const std::string& zone, std::int64_t instant) {
  const auto within = [&](std::int64_t from, std::int64_t to) { return instant >= from && instant < to; };
  if (zone == "Africa/Casablanca") return instant >= at(2026, 1, 1);
  if (zone == "Asia/Tehran") return within(at(1979, 5, 25), at(1979, 5, 28));
  if (zone == "Europe/London") return within(at(1971, 10, 30), at(1971, 11, 2));
  if (zone == "Europe/Moscow") return within(at(1991, 3, 30, 23 * 3600), at(1991, 3, 31));
  return false;
}

TEST(ZoneRules, OffsetChangesMatchZoneinfo) {
  std::ifstream file(std::string(TESSAVORIN_FIXTURES_DIR) + "/zoneinfo-transitions.json");
  std::stringstream text;
  text << file.rdbuf();
  const auto zones = nlohmann::json::parse(text.str()).at("zones");
  ASSERT_GE(zones.size(), 10u);
  for (const auto& [name, changes] : zones.items()) {
    const auto zone = find_zone(name);
    ASSERT_NE(zone, nullptr) << name;
    // Each stretch between two changes keeps its offset: checked at its ends and its middle.
    std::int64_t from = kFirst;
    std::int32_t offset = changes.empty() ? offset_at(zone, kFirst) : changes.at(0).at(1).get<std::int32_t>();
    auto check_stretch = [&](std::int64_t to) {
      for (const std::int64_t instant : {from, from + (to - from) / 2, to - 1}) {
        if (!known_difference(name, instant)) EXPECT_EQ(offset_at(zone, instant), offset) << name << " " << instant;
      }
    };
    for (const auto& change : changes) {
      check_stretch(change.at(0).get<std::int64_t>());
      from = change.at(0).get<std::int64_t>();
      offset = change.at(2).get<std::int32_t>();
    }
    check_stretch(kLast);
  }
}

TEST(ZoneRules, NamesAreZonesAndLinksOfTheReleaseInAnyCase) {
  EXPECT_EQ(release(), "2026d");
  EXPECT_NE(find_zone("Europe/Paris"), nullptr);
  EXPECT_EQ(find_zone("europe/PARIS"), find_zone("Europe/Paris"));
  EXPECT_EQ(find_zone("Asia/Calcutta"), find_zone("Asia/Kolkata"));
  EXPECT_NE(find_zone("UTC"), nullptr);
  for (const char* name : {"", "Factory", "Mars/Olympus", "+08:00", "Europe/Paris ", "SystemV/AST4"}) {
    EXPECT_EQ(find_zone(name), nullptr) << name;
  }
}

TEST(ZoneRules, OpenRulesGoOnAfterTheLastExplicitYear) {
  const auto paris = find_zone("Europe/Paris");
  // 2100-03-28 is the last Sunday of March: summer time from 01:00 UTC.
  EXPECT_EQ(offset_at(paris, at(2100, 3, 28, 3600) - 1), 3600);
  EXPECT_EQ(offset_at(paris, at(2100, 3, 28, 3600)), 7200);
  EXPECT_EQ(offset_at(paris, at(2100, 10, 31, 3600) - 1), 7200);
  EXPECT_EQ(offset_at(paris, at(2100, 10, 31, 3600)), 3600);
  const auto sydney = find_zone("Australia/Sydney");
  EXPECT_EQ(offset_at(sydney, at(2200, 1, 15)), 39600);
  EXPECT_EQ(offset_at(sydney, at(2200, 7, 15)), 36000);
}

TEST(ZoneRules, LocalTimesInGapsAndFolds) {
  const auto paris = find_zone("Europe/Paris");
  // 2026-03-29 02:30 does not exist; 2026-10-25 02:30 exists twice.
  EXPECT_TRUE(local_candidates(paris, at(2026, 3, 29, 9000)).empty());
  EXPECT_EQ(local_candidates(paris, at(2026, 10, 25, 9000)),
            (std::vector<std::int64_t>{at(2026, 10, 25, 1800), at(2026, 10, 25, 5400)}));
  EXPECT_EQ(local_candidates(paris, at(2026, 7, 1)), (std::vector<std::int64_t>{at(2026, 7, 1) - 7200}));
  // Sao Paulo's days once began at 01:00 when summer time started at midnight.
  const auto sao_paulo = find_zone("America/Sao_Paulo");
  EXPECT_EQ(start_of_local_day(sao_paulo, day_number(2018, 11, 4)), at(2018, 11, 4, 3 * 3600));
  EXPECT_EQ(start_of_local_day(paris, day_number(2026, 3, 29)), at(2026, 3, 28, 23 * 3600));
}

}  // namespace
}  // namespace tessavorin::zone_rules
