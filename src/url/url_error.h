// UrlError: why a text is not an http or https URL this parser accepts.
//
// A plain value; not synchronized, safe to copy and move between threads.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace tessavorin::url {

enum class UrlFailure {
  InvalidUtf8,        // the input is not well-formed UTF-8
  MissingScheme,      // no "scheme:" at the start (a relative reference, or no scheme at all)
  UnsupportedScheme,  // a scheme other than http and https; scheme() names it
  MissingHost,        // an empty host, or credentials with nothing after the "@"
  InvalidDomain,      // the host fails domain to ASCII or holds a forbidden domain code point
  InvalidIpv4,        // the host ends in a number but is no IPv4 address
  InvalidIpv6,        // a bracketed host that is no IPv6 address
  InvalidPort,        // a port with a non-digit, or above kMaxPort
};

class UrlError {
 public:
  explicit UrlError(UrlFailure failure) : failure_(failure) {}

  static UrlError unsupported_scheme(std::string scheme) {
    UrlError error(UrlFailure::UnsupportedScheme);
    error.scheme_ = std::move(scheme);
    return error;
  }

  UrlFailure failure() const { return failure_; }

  // The scheme in lower case, without ":", for UnsupportedScheme; empty otherwise.
  const std::string& scheme() const { return scheme_; }

 private:
  UrlFailure failure_;
  std::string scheme_;
};

// A short English name of the failure, for logs and test messages.
std::string_view to_string(UrlFailure failure);

}  // namespace tessavorin::url
