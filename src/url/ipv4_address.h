// IPv4 hosts: the URL Standard's lenient reading of dotted numbers (decimal, "0x" hexadecimal
// and "0" octal parts; one to four parts, the last filling the remaining bytes; one trailing
// dot) and their dotted-decimal serialization.
//
// Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavorin::url {

using Ipv4Address = std::uint32_t;

// Whether an ASCII domain must be read as an IPv4 address: its last label (ignoring one empty
// label after a trailing dot) is all decimal digits or parses as an IPv4 number.
bool ends_in_a_number(std::string_view ascii_domain);

// The address `text` denotes, or nullopt when a part is no number, there are more than four
// parts, or a value does not fit its place.
std::optional<Ipv4Address> parse_ipv4(std::string_view text);

// Dotted decimal, such as "127.0.0.1".
std::string serialize_ipv4(Ipv4Address address);

}  // namespace tessavorin::url
