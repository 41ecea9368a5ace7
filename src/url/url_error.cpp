/*
 * Maps each failure kind to a fixed text; the returned views point at string literals and stay
 * valid for the whole program.
 */
#include "url/url_error.h"

namespace tessavorin::url {

std::string_view to_string(UrlFailure failure) {
  switch (failure) {
    case UrlFailure::InvalidUtf8:
      return "invalid UTF-8";
    case UrlFailure::MissingScheme:
      return "missing scheme";
    case UrlFailure::UnsupportedScheme:
      return "unsupported scheme";
    case UrlFailure::MissingHost:
      return "missing host";
    case UrlFailure::InvalidDomain:
      return "invalid domain";
    case UrlFailure::InvalidIpv4:
      return "invalid IPv4 address";
    case UrlFailure::InvalidIpv6:
      return "invalid IPv6 address";
    case UrlFailure::InvalidPort:
      return "invalid port";
  }
  // Reached only by a value that matches none of the enumerators above.
  return "unknown";
}

}  // namespace tessavorin::url
