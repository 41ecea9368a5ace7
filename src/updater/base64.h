// Strict standard Base64 (RFC 4648 alphabet, with padding, no white space).
//
// Pure functions; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavorin::updater {

std::optional<std::string> decode_base64(std::string_view text);

}  // namespace tessavorin::updater
