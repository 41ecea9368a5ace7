// The basic URL parser for an absolute http or https URL without a base. With no base and a
// special scheme the Standard's state machine runs straight through: scheme, any run of "/"
// and "\", authority (up to "/", "\", "?", "#" or the end), path (up to "?" or "#"), query (up
// to "#") and fragment. Each phase below is one of those stretches.
#include <algorithm>
#include <vector>

#include "url/host.h"
#include "url/percent_encoding.h"
#include "url/url.h"
#include "url/utf8.h"

namespace tessavorin::url {
namespace {

constexpr char32_t kLastC0ControlOrSpace = 0x20;
constexpr std::uint16_t kHttpDefaultPort = 80;
constexpr std::uint16_t kHttpsDefaultPort = 443;

bool is_ascii_alpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_slash(char32_t c) { return c == '/' || c == '\\'; }
char ascii_lower(char32_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

// Trims leading and trailing C0 controls and spaces, then removes every tab and newline.
std::u32string clean_input(std::u32string_view input) {
  std::size_t start = 0;
  std::size_t end = input.size();
  while (start < end && input[start] <= kLastC0ControlOrSpace) ++start;
  while (end > start && input[end - 1] <= kLastC0ControlOrSpace) --end;
  std::u32string out;
  out.reserve(end - start);
  for (std::size_t index = start; index < end; ++index) {
    const char32_t c = input[index];
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

// The lower-case scheme before the first ":", or MissingScheme. Consumes the ":".
base::Expected<std::string, UrlError> read_scheme(std::u32string_view& rest) {
  if (rest.empty() || !is_ascii_alpha(rest.front())) return base::unexpected(UrlError(UrlFailure::MissingScheme));
  std::string scheme;
  for (std::size_t index = 0; index < rest.size(); ++index) {
    const char32_t c = rest[index];
    if (c == ':') {
      rest.remove_prefix(index + 1);
      return scheme;
    }
    if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') break;
    scheme.push_back(ascii_lower(c));
  }
  return base::unexpected(UrlError(UrlFailure::MissingScheme));
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http") return kHttpDefaultPort;
  if (scheme == "https") return kHttpsDefaultPort;
  return std::nullopt;
}

std::string percent_encode(std::u32string_view text, PercentEncodeSet set) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) append_percent_encoded(c, set, out);
  return out;
}

// Everything before the last "@" of the authority: the user name up to the first ":", the
// password after it. An "@" inside them is encoded like any other userinfo code point.
void read_credentials(std::u32string_view userinfo, std::string& username, std::string& password) {
  const std::size_t colon = userinfo.find(':');
  username = percent_encode(userinfo.substr(0, colon), PercentEncodeSet::Userinfo);
  if (colon != std::u32string_view::npos) {
    password = percent_encode(userinfo.substr(colon + 1), PercentEncodeSet::Userinfo);
  }
}

// Port digits, possibly none (no port); InvalidPort on a non-digit or a value above kMaxPort.
base::Expected<std::optional<std::uint16_t>, UrlFailure> read_port(std::u32string_view digits) {
  if (digits.empty()) return std::optional<std::uint16_t>();
  std::uint32_t value = 0;
  for (const char32_t c : digits) {
    if (!is_ascii_digit(c)) return base::unexpected(UrlFailure::InvalidPort);
    value = value * 10 + (c - '0');
    if (value > kMaxPort) return base::unexpected(UrlFailure::InvalidPort);
  }
  return std::optional<std::uint16_t>(static_cast<std::uint16_t>(value));
}

bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (ascii_lower(static_cast<unsigned char>(text[index])) != lower[index]) return false;
  }
  return true;
}

bool is_single_dot_segment(std::string_view segment) {
  return segment == "." || equals_ignoring_ascii_case(segment, "%2e");
}

bool is_double_dot_segment(std::string_view segment) {
  return segment == ".." || equals_ignoring_ascii_case(segment, ".%2e") ||
         equals_ignoring_ascii_case(segment, "%2e.") || equals_ignoring_ascii_case(segment, "%2e%2e");
}

// The path after the authority, without its first "/" or "\": segments split on "/" and "\",
// percent-encoded, with "." and ".." resolved. A dot segment at the end leaves an empty last
// segment, so "/a/.." is "/".
std::string serialize_path(std::u32string_view path) {
  if (!path.empty() && is_slash(path.front())) path.remove_prefix(1);
  std::vector<std::string> segments;
  std::string buffer;
  for (std::size_t index = 0; index <= path.size(); ++index) {
    const bool at_end = index == path.size();
    if (!at_end && !is_slash(path[index])) {
      append_percent_encoded(path[index], PercentEncodeSet::Path, buffer);
      continue;
    }
    if (is_double_dot_segment(buffer)) {
      if (!segments.empty()) segments.pop_back();
      if (at_end) segments.emplace_back();
    } else if (is_single_dot_segment(buffer)) {
      if (at_end) segments.emplace_back();
    } else {
      segments.push_back(std::move(buffer));
    }
    buffer.clear();
  }
  std::string out;
  for (const std::string& segment : segments) out += "/" + segment;
  return out;
}

}  // namespace

base::Expected<Url, UrlError> parse_url(std::string_view input) {
  const auto code_points = decode_utf8(input);
  if (!code_points) return base::unexpected(UrlError(UrlFailure::InvalidUtf8));
  const std::u32string cleaned = clean_input(*code_points);
  std::u32string_view rest = cleaned;

  Url url;
  auto scheme = read_scheme(rest);
  if (!scheme) return base::unexpected(scheme.error());
  const auto scheme_default_port = default_port(*scheme);
  if (!scheme_default_port) return base::unexpected(UrlError::unsupported_scheme(std::move(*scheme)));
  url.scheme_ = std::move(*scheme);

  while (!rest.empty() && is_slash(rest.front())) rest.remove_prefix(1);

  const std::size_t authority_end = rest.find_first_of(U"/\\?#");
  std::u32string_view authority = rest.substr(0, authority_end);
  rest.remove_prefix(authority.size());
  const std::size_t last_at = authority.rfind('@');
  if (last_at != std::u32string_view::npos) {
    read_credentials(authority.substr(0, last_at), url.username_, url.password_);
    authority.remove_prefix(last_at + 1);
    if (authority.empty()) return base::unexpected(UrlError(UrlFailure::MissingHost));
  }

  // The host ends at the first ":" outside brackets.
  std::size_t host_end = authority.size();
  bool inside_brackets = false;
  for (std::size_t index = 0; index < authority.size(); ++index) {
    const char32_t c = authority[index];
    if (c == '[') inside_brackets = true;
    if (c == ']') inside_brackets = false;
    if (c == ':' && !inside_brackets) {
      host_end = index;
      break;
    }
  }
  if (host_end == 0) return base::unexpected(UrlError(UrlFailure::MissingHost));
  auto host = parse_host(encode_utf8(authority.substr(0, host_end)));
  if (!host) return base::unexpected(UrlError(host.error()));
  url.host_kind_ = host->kind;
  url.hostname_ = std::move(host->serialized);
  if (host_end < authority.size()) {
    const auto port = read_port(authority.substr(host_end + 1));
    if (!port) return base::unexpected(UrlError(port.error()));
    // An empty port and the scheme's default port both leave the URL without one.
    if (*port != scheme_default_port) url.port_ = *port;
  }

  const std::size_t path_end = rest.find_first_of(U"?#");
  url.pathname_ = serialize_path(rest.substr(0, path_end));
  rest.remove_prefix(std::min(path_end, rest.size()));

  if (!rest.empty() && rest.front() == '?') {
    const std::size_t query_end = rest.find('#');
    url.query_ = percent_encode(rest.substr(1, query_end == std::u32string_view::npos ? query_end : query_end - 1),
                                PercentEncodeSet::SpecialQuery);
    rest.remove_prefix(std::min(query_end, rest.size()));
  }
  if (!rest.empty() && rest.front() == '#') {
    url.fragment_ = percent_encode(rest.substr(1), PercentEncodeSet::Fragment);
  }
  return url;
}

}  // namespace tessavorin::url
