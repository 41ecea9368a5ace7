#include "session_rules/backend_url.h"

#include "url/url.h"

namespace tessavorin::session_rules {
namespace {

// Whether the serialization carries a query or a fragment, an empty one after a bare "?" or
// "#" included. Outside them neither character appears literally: the parser ends the path at
// either one and percent-encodes both in user name and password, and no host holds them.
bool has_query(const std::string& href) {
  const auto fragment = href.find('#');
  return href.substr(0, fragment).find('?') != std::string::npos;
}

bool has_fragment(const std::string& href) { return href.find('#') != std::string::npos; }

}  // namespace

std::optional<std::string> normalize_backend(std::string_view backend) {
  const auto parsed = url::parse_url(backend);
  if (!parsed) return std::nullopt;
  std::string href = parsed->href();
  if (parsed->hostname().empty() || !parsed->username().empty() || !parsed->password().empty()) return std::nullopt;
  if (has_query(href) || has_fragment(href)) return std::nullopt;
  if (parsed->scheme() != "https") return std::nullopt;
  while (!href.empty() && href.back() == '/') href.pop_back();
  return href;
}

}  // namespace tessavorin::session_rules
