#include "platform_fields/rfc3339.h"

#include <gtest/gtest.h>

namespace tessavorin::platform_contract {
namespace {

TEST(ParseRfc3339, AcceptedFormsAndTheirInstants) {
  struct Case {
    const char* text;
    std::int64_t unix_seconds;
    std::uint32_t nanoseconds;
  };
  const Case cases[] = {
      {"1970-01-01T00:00:00Z", 0, 0},
      {"2025-03-01T08:00:00Z", 1740816000, 0},
      {"2025-03-01T16:00:00.5+08:00", 1740816000, 500'000'000},
      {"2025-03-01T08:00:00.123456789123Z", 1740816000, 123'456'789},  // digits past the ninth do not count
      {"2025-03-01T08:00:00-00:00", 1740816000, 0},
      {"2025-03-01t08:00:00z", 1740816000, 0},
      {"2025-03-01 08:00:00Z", 1740816000, 0},
      {"2025-03-01T02:30:00-05:30", 1740816000, 0},
      {"1969-12-31T23:59:59.9Z", -1, 900'000'000},  // the fraction is dropped, not rounded
      {"0000-01-01T00:00:00Z", -62167219200, 0},
      {"9999-12-31T23:59:59Z", 253402300799, 0},
      {"2016-12-31T23:59:60Z", 1483228799, 999'999'999},       // the last second of a month
      {"2017-01-01T08:59:60+09:00", 1483228799, 999'999'999},  // the same second in another zone
      {"2024-02-29T23:59:60Z", 1709251199, 999'999'999},
      {"2028-02-29T12:00:00Z", 1835438400, 0},
  };
  for (const Case& c : cases) {
    const auto instant = parse_rfc3339(c.text);
    ASSERT_TRUE(instant) << c.text;
    EXPECT_EQ(instant->unix_seconds, c.unix_seconds) << c.text;
    EXPECT_EQ(instant->nanoseconds, c.nanoseconds) << c.text;
  }
}

TEST(ParseRfc3339, RefusedForms) {
  const char* refused[] = {
      "2025-03-01T24:00:00Z",      // hour 24
      "2025-03-01T08:60:00Z",      // minute 60
      "2025-03-01T08:00:61Z",      // second 61
      "2025-03-01T08:00:00+24:00", // offset hour 24
      "2025-03-01T08:00:00+08:60", // offset minute 60
      "2025-03-01T08:00:00",       // no offset
      "2025-03-01T08:00Z",         // no second
      "2025-03-01T08:00:00.Z",     // "." without digits
      "2025-03-01T08:00:00Zx",     // something after the offset
      "2025-03-01T08:00:00+0800",
      "2025-03-01T08:00:00+08",
      "2025-02-29T08:00:00Z",      // no such day
      "2025-3-01T08:00:00Z",
      "2025-03-01",
      "2025-03-01T08:00:60Z",      // a leap second at another moment
      "2025-03-31T23:59:60+01:00", // 22:59:60 in UTC
      "2025-03-01\xC3\xA9" "08:00:00Z",
      "",
  };
  for (const char* text : refused) EXPECT_FALSE(parse_rfc3339(text).has_value()) << text;
}

}  // namespace
}  // namespace tessavorin::platform_contract
