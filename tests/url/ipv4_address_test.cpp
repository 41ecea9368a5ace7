#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "url/ipv4_address.h"

namespace tessavorin::url {
namespace {

struct Ipv4Case {
  std::string text;
  std::optional<std::string> address;  // dotted decimal, or nullopt for a failure
};

TEST(UrlIpv4Address, ParsesEveryFormAndRefusesOverflow) {
  const Ipv4Case cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"127.0.0.1.", "127.0.0.1"},
      {"127.1", "127.0.0.1"},
      {"127.0.1", "127.0.0.1"},
      {"2130706433", "127.0.0.1"},
      {"0x7f.1", "127.0.0.1"},
      {"0X7F000001", "127.0.0.1"},
      {"0177.0.0.01", "127.0.0.1"},
      {"0x", "0.0.0.0"},
      {"0", "0.0.0.0"},
      {"4294967295", "255.255.255.255"},
      {"1.16777215", "1.255.255.255"},
      {"1.2.65535", "1.2.255.255"},
      {"255.255.255.255", "255.255.255.255"},
      {"4294967296", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"1.16777216", std::nullopt},
      {"1.2.65536", std::nullopt},
      {"1.2.3.256", std::nullopt},
      {"256.1", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"1..2", std::nullopt},
      {"1.2.3.4..", std::nullopt},
      {"08", std::nullopt},
      {"0x1g", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& expected : cases) {
    const auto address = parse_ipv4(expected.text);
    ASSERT_EQ(address.has_value(), expected.address.has_value()) << expected.text;
    if (address) {
      EXPECT_EQ(serialize_ipv4(*address), *expected.address) << expected.text;
    }
  }
}

TEST(UrlIpv4Address, EndsInANumber) {
  const std::pair<std::string, bool> cases[] = {
      {"1.2.3.4", true},  {"example.1", true}, {"example.0x", true}, {"example.0x1f", true},
      {"a.09", true},     {"a.1.", true},      {"example.com", false}, {"1.example", false},
      {"a.0x1g", false},  {"a.", false},       {".", false},         {"", false},
  };
  for (const auto& [domain, expected] : cases) EXPECT_EQ(ends_in_a_number(domain), expected) << domain;
}

}  // namespace
}  // namespace tessavorin::url
