#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "url/ipv6_address.h"

namespace tessavorin::url {
namespace {

struct Ipv6Case {
  std::string text;
  std::optional<std::string> serialized;  // nullopt for a failure
};

TEST(UrlIpv6Address, ParsesAndSerializesWithTheFirstLongestZeroRunCompressed) {
  const Ipv6Case cases[] = {
      {"::", "::"},
      {"::1", "::1"},
      {"1::", "1::"},
      {"0:0:0:0:0:0:0:1", "::1"},
      {"1:0:0:2:0:0:0:3", "1:0:0:2::3"},
      {"1:0:0:2:0:0:3:4", "1::2:0:0:3:4"},
      {"1:0:2:0:3:0:4:0", "1:0:2:0:3:0:4:0"},
      {"2001:DB8:0000:0000:0001:0000:0000:0001", "2001:db8::1:0:0:1"},
      {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
      {"::ffff:192.168.0.1", "::ffff:c0a8:1"},
      {"1:2:3:4:5:6:1.2.3.4", "1:2:3:4:5:6:102:304"},
      {"::0.0.0.0", "::"},
      {"1:2:3:4:5:6:7:8:9", std::nullopt},
      {"1:2:3:4:5:6:7", std::nullopt},
      {"1:2:3:4:5:6:7:1.2.3.4", std::nullopt},
      {"1::2::3", std::nullopt},
      {":1", std::nullopt},
      {"1:", std::nullopt},
      {"12345::", std::nullopt},
      {"::1.2.3", std::nullopt},
      {"::1.2.3.4.5", std::nullopt},
      {"::1.2.3.256", std::nullopt},
      {"::01.2.3.4", std::nullopt},
      {"::.1.2.3", std::nullopt},
      {"g::1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& expected : cases) {
    const auto address = parse_ipv6(expected.text);
    ASSERT_EQ(address.has_value(), expected.serialized.has_value()) << expected.text;
    if (address) {
      EXPECT_EQ(serialize_ipv6(*address), *expected.serialized) << expected.text;
    }
  }
}

}  // namespace
}  // namespace tessavorin::url
