// Semantic versions (semver 2.0.0) and their precedence. An optional leading "v" is accepted
// and dropped; build metadata is kept but takes no part in the order.
//
// Pure functions; thread-safe.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavorin::updater {

// Longest version text read; longer texts are refused.
inline constexpr std::size_t kMaxVersionLength = 256;

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers after "-"
  std::string build;                    // after "+", without it

  // "1.2.3-rc.1+build.5", without any leading "v".
  std::string text() const;
};

std::optional<Version> parse_version(std::string_view text);

// Semver precedence: build metadata ignored, a pre-release below its release.
std::strong_ordering compare_versions(const Version& a, const Version& b);

}  // namespace tessavorin::updater
