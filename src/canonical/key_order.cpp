#include "canonical/key_order.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "json/utf8.h"

namespace tessavorin::canonical {
namespace {

// The code point's first UTF-16 unit, then the code point itself: two code points in this
// order compare as their UTF-16 units do (within one high surrogate, code point order is
// the order of the low surrogates).
std::pair<std::uint32_t, char32_t> utf16_rank(std::string_view text, std::size_t at) {
  const char32_t code_point = json::decode_utf8(text, at, json::utf8_sequence_length(text, at));
  const std::uint32_t first_unit = code_point < 0x10000 ? code_point : 0xD800 + ((code_point - 0x10000) >> 10);
  return {first_unit, code_point};
}

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

bool utf16_key_less(std::string_view a, std::string_view b) {
  const auto [in_a, in_b] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (in_b == b.end()) return false;  // equal, or b is a prefix of a
  if (in_a == a.end()) return true;   // a is a proper prefix of b
  // The keys share every byte before the mismatch, so the character holding it starts at the
  // same place in both.
  std::size_t start = static_cast<std::size_t>(in_a - a.begin());
  while (start > 0 && is_continuation(a[start])) --start;
  return utf16_rank(a, start) < utf16_rank(b, start);
}

}  // namespace tessavorin::canonical
