// The one rule for every address the updater contacts: an absolute https URL with a host.
//
// Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessavorin::updater {

// Longest address accepted.
inline constexpr std::size_t kMaxUrlLength = 2048;

// True for an absolute "https" URL with a non-empty host, no credentials, no white space or
// control characters and at most kMaxUrlLength bytes.
bool is_https_url(std::string_view url);

}  // namespace tessavorin::updater
