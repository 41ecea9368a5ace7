// Url: an absolute http or https URL as the WHATWG URL Standard parses and serializes it, and
// parse_url, the only way to make one.
//
// The parser follows the Standard's basic URL parser without a base URL: leading and trailing
// C0 controls and spaces are trimmed, tabs and newlines removed anywhere, "\" read as "/";
// user name and password are percent-encoded; the host is an IPv4 address (decimal, octal and
// hexadecimal parts, shortened forms), a bracketed IPv6 address or a domain passed through
// UTS #46; the scheme's default port is dropped; "." and ".." segments (also written "%2e")
// are resolved; path, query and fragment are percent-encoded with their sets. Other schemes
// are recognised only far enough to name them in the error.
//
// Url is an immutable value: safe to share between threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "url/url_error.h"

namespace tessavorin::url {

// Largest port number.
inline constexpr std::uint32_t kMaxPort = 65535;

enum class HostKind { Domain, Ipv4, Ipv6 };

class Url;

// Parses `input` (UTF-8) as an absolute http or https URL.
base::Expected<Url, UrlError> parse_url(std::string_view input);

class Url {
 public:
  // The serialization, such as "https://user:pw@example.com:8443/a/b?q#f".
  std::string href() const;

  // "http:" or "https:".
  std::string protocol() const { return scheme_ + ":"; }
  // "http" or "https".
  const std::string& scheme() const { return scheme_; }
  // Percent-encoded; empty when absent.
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  // The serialized host: a lower-case ASCII domain, a dotted IPv4 address, or an IPv6 address
  // in brackets.
  const std::string& hostname() const { return hostname_; }
  HostKind host_kind() const { return host_kind_; }
  // hostname() followed by ":" and the port when there is one.
  std::string host() const;
  // Decimal, or empty when the port is absent or the scheme's default.
  std::string port() const;
  std::optional<std::uint16_t> port_number() const { return port_; }
  // Starts with "/".
  const std::string& pathname() const { return pathname_; }
  // "?" and the query, or empty when the query is absent or empty.
  std::string search() const;
  // "#" and the fragment, or empty when the fragment is absent or empty.
  std::string hash() const;
  // Whether the URL has a query or a fragment, an empty one after a bare "?" or "#" included
  // (search() and hash() cannot tell that one from none).
  bool has_query() const { return query_.has_value(); }
  bool has_fragment() const { return fragment_.has_value(); }
  // Scheme, "://", host and non-default port, such as "https://example.com:8443".
  std::string origin() const;

 private:
  friend base::Expected<Url, UrlError> parse_url(std::string_view input);
  Url() = default;

  std::string scheme_;
  std::string username_;
  std::string password_;
  std::string hostname_;
  HostKind host_kind_ = HostKind::Domain;
  std::optional<std::uint16_t> port_;  // absent when not given or equal to the default port
  std::string pathname_;
  std::optional<std::string> query_;     // without "?"; present but empty for a bare "?"
  std::optional<std::string> fragment_;  // without "#"; present but empty for a bare "#"
};

}  // namespace tessavorin::url
