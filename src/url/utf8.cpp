/*
 * Converts between UTF-8 bytes and code points. Decoding leaves validation and sequence lengths to
 * the json helpers and gives up at the first malformed sequence, returning no partial result;
 * encoding picks one to four bytes by the size of the code point.
 */
#include "url/utf8.h"

#include "json/utf8.h"

namespace tessavorin::url {

std::optional<std::u32string> decode_utf8(std::string_view text) {
  std::u32string result;
  // A sequence takes at least one byte, so the byte count is enough room for the code points.
  result.reserve(text.size());
  for (std::size_t index = 0; index < text.size();) {
    const std::size_t length = json::utf8_sequence_length(text, index);
    if (length == 0) return std::nullopt;
    result.push_back(json::decode_utf8(text, index, length));
    index += length;
  }
  return result;
}

void append_utf8(char32_t code_point, std::string& out) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    // The lead byte holds the top four bits and each following byte six: U+20AC becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

std::string encode_utf8(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (const char32_t code_point : code_points) append_utf8(code_point, out);
  return out;
}

}  // namespace tessavorin::url
