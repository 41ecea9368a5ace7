// The host parser of special URLs: "[...]" as an IPv6 address; anything else percent-decoded,
// read as UTF-8, passed through domain to ASCII, and read as an IPv4 address when it ends in a
// number.
//
// Pure functions; thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "base/expected.h"
#include "url/url.h"
#include "url/url_error.h"

namespace tessavorin::url {

struct ParsedHost {
  HostKind kind;
  std::string serialized;  // IPv6 addresses in brackets
};

// Parses the host text of a URL (UTF-8, still percent-encoded). Failures are MissingHost,
// InvalidDomain, InvalidIpv4 or InvalidIpv6.
base::Expected<ParsedHost, UrlFailure> parse_host(std::string_view input);

}  // namespace tessavorin::url
