/*
 * Parses a backend address, refuses the forms a session backend may not have and returns the
 * parser's serialization, so that a path of "/a//" ends as "/a".
 */
#include "session_rules/backend_url.h"

#include "url/url.h"

namespace tessavorin::session_rules {

std::optional<std::string> normalize_backend(std::string_view backend) {
  const auto parsed = url::parse_url(backend);
  if (!parsed) return std::nullopt;
  std::string href = parsed->href();
  // Tests the parsed parts, not the raw text.
  if (parsed->hostname().empty() || !parsed->username().empty() || !parsed->password().empty()) return std::nullopt;
  if (parsed->has_query() || parsed->has_fragment()) return std::nullopt;
  if (parsed->scheme() != "https") return std::nullopt;
  while (!href.empty() && href.back() == '/') href.pop_back();
  return href;
}

}  // namespace tessavorin::session_rules
