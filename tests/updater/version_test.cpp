#include "updater/version.h"

#include <gtest/gtest.h>

namespace tessavorin::updater {
namespace {

TEST(UpdaterVersion, ReadsSemanticVersions) {
  const auto version = parse_version("v1.20.3-rc.1+build.7");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->major, 1u);
  EXPECT_EQ(version->minor, 20u);
  EXPECT_EQ(version->patch, 3u);
  EXPECT_EQ(version->prerelease, (std::vector<std::string>{"rc", "1"}));
  EXPECT_EQ(version->build, "build.7");
  EXPECT_EQ(version->text(), "1.20.3-rc.1+build.7");
}

TEST(UpdaterVersion, RefusesMalformedVersions) {
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.3-", "1.2.3+", "1.2.3-01", "1.2.3-a..b",
                           "1.2.x", " 1.2.3", "1.2.3 ", "vv1.2.3", "1.2.3-é", "18446744073709551616.0.0"}) {
    EXPECT_FALSE(parse_version(text)) << text;
  }
  EXPECT_FALSE(parse_version(std::string(kMaxVersionLength, '1')));
}

TEST(UpdaterVersion, OrdersByPrecedence) {
  // Each is below the next, as semver 2.0.0 orders them.
  const char* ascending[] = {"0.1.9",          "0.1.15",        "1.0.0-alpha",      "1.0.0-alpha.1",
                             "1.0.0-alpha.beta", "1.0.0-beta",  "1.0.0-beta.2",     "1.0.0-beta.11",
                             "1.0.0-rc.1",     "1.0.0",         "1.0.1",            "1.10.0",
                             "2.0.0"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    const auto lower = parse_version(ascending[i]);
    const auto higher = parse_version(ascending[i + 1]);
    ASSERT_TRUE(lower && higher) << ascending[i];
    EXPECT_EQ(compare_versions(*lower, *higher), std::strong_ordering::less) << ascending[i];
    EXPECT_EQ(compare_versions(*higher, *lower), std::strong_ordering::greater) << ascending[i];
  }
  EXPECT_EQ(compare_versions(*parse_version("1.0.0+a"), *parse_version("v1.0.0+b")), std::strong_ordering::equal);
}

}  // namespace
}  // namespace tessavorin::updater
