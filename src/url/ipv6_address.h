// IPv6 hosts: the text between the brackets of a URL host, with "::" compression and an
// embedded dotted IPv4 tail, and the canonical serialization (lower-case hexadecimal without
// leading zeros, the first longest run of two or more zero pieces written as "::").
//
// Pure functions; thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavorin::url {

// Number of 16-bit pieces in an address.
inline constexpr std::size_t kIpv6Pieces = 8;

using Ipv6Address = std::array<std::uint16_t, kIpv6Pieces>;

// The address `text` (without brackets) denotes, or nullopt when it is malformed.
std::optional<Ipv6Address> parse_ipv6(std::string_view text);

// The serialization without brackets, such as "2001:db8::1".
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace tessavorin::url
