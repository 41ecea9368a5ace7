// The normal form of a session backend: an absolute https URL with a host and no user name,
// password, query or fragment, serialized by the WHATWG URL Standard with every trailing "/"
// removed. Leading and trailing spaces are dropped by the parse.
//
// Pure function; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavorin::session_rules {

// The normal form, or nullopt when the text is no such URL.
std::optional<std::string> normalize_backend(std::string_view backend);

}  // namespace tessavorin::session_rules
