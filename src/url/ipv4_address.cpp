#include "url/ipv4_address.h"

#include <vector>

namespace tessavorin::url {
namespace {

// An address has at most four dotted parts.
constexpr std::size_t kMaxParts = 4;
// Every part but the last names a single byte.
constexpr std::uint64_t kMaxByte = 255;
// No part can be valid at or above 2^32; larger values saturate here while being read.
constexpr std::uint64_t kNumberCeiling = std::uint64_t{1} << 32;

std::vector<std::string_view> split_on_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

std::optional<unsigned> digit_value(char c, unsigned radix) {
  unsigned value = 0;
  if (c >= '0' && c <= '9') {
    value = static_cast<unsigned>(c - '0');
  } else if (c >= 'a' && c <= 'f') {
    value = static_cast<unsigned>(c - 'a' + 10);
  } else if (c >= 'A' && c <= 'F') {
    value = static_cast<unsigned>(c - 'A' + 10);
  } else {
    return std::nullopt;
  }
  if (value >= radix) return std::nullopt;
  return value;
}

// One part: "0x" or "0X" then hexadecimal digits, "0" then octal digits, or decimal digits;
// a bare "0x" is zero. Values at or above kNumberCeiling come back as kNumberCeiling.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  unsigned radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    radix = 16;
  } else if (text.size() >= 2 && text[0] == '0') {
    text.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto digit = digit_value(c, radix);
    if (!digit) return std::nullopt;
    value = value * radix + *digit;
    if (value > kNumberCeiling) value = kNumberCeiling;
  }
  return value;
}

bool is_all_decimal_digits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool ends_in_a_number(std::string_view ascii_domain) {
  std::vector<std::string_view> parts = split_on_dots(ascii_domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty() && is_all_decimal_digits(last)) return true;
  return parse_ipv4_number(last).has_value();
}

std::optional<Ipv4Address> parse_ipv4(std::string_view text) {
  std::vector<std::string_view> parts = split_on_dots(text);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > kMaxParts) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (const std::string_view part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  for (std::size_t index = 0; index + 1 < numbers.size(); ++index) {
    if (numbers[index] > kMaxByte) return std::nullopt;
  }
  // The last part fills the bytes the others leave: 256^(5 - parts) must exceed it.
  const std::size_t free_bytes = kMaxParts + 1 - numbers.size();
  if (numbers.back() >= (std::uint64_t{1} << (8 * free_bytes))) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t index = 0; index + 1 < numbers.size(); ++index) {
    address += numbers[index] << (8 * (3 - index));
  }
  return static_cast<Ipv4Address>(address);
}

std::string serialize_ipv4(Ipv4Address address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) out.push_back('.');
  }
  return out;
}

}  // namespace tessavorin::url
