/*
 * Turns host text into a typed, normalized host. Brackets select IPv6 before any decoding; other
 * input is decoded and mapped to ASCII first, and only that result decides between IPv4 and a
 * domain.
 */
#include "url/host.h"

#include "url/domain_to_ascii.h"
#include "url/ipv4_address.h"
#include "url/ipv6_address.h"
#include "url/percent_encoding.h"
#include "url/utf8.h"

namespace tessavorin::url {

base::Expected<ParsedHost, UrlFailure> parse_host(std::string_view input) {
  if (input.empty()) return base::unexpected(UrlFailure::MissingHost);
  if (input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return base::unexpected(UrlFailure::InvalidIpv6);
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return base::unexpected(UrlFailure::InvalidIpv6);
    return ParsedHost{HostKind::Ipv6, "[" + serialize_ipv6(*address) + "]"};
  }
  // Bytes that do not decode as UTF-8 would become U+FFFD, which UTS #46 disallows.
  const std::string decoded = percent_decode(input);
  if (!decode_utf8(decoded)) return base::unexpected(UrlFailure::InvalidDomain);
  auto ascii_domain = domain_to_ascii(decoded);
  if (!ascii_domain) return base::unexpected(UrlFailure::InvalidDomain);
  if (ends_in_a_number(*ascii_domain)) {
    const auto address = parse_ipv4(*ascii_domain);
    if (!address) return base::unexpected(UrlFailure::InvalidIpv4);
    return ParsedHost{HostKind::Ipv4, serialize_ipv4(*address)};
  }
  return ParsedHost{HostKind::Domain, std::move(*ascii_domain)};
}

}  // namespace tessavorin::url
