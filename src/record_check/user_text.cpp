/*
 * Measures and trims user text held in JSON values. Both range functions test for a string, then
 * for well-formed text, and count last, because counting and the backward steps of the trim rely
 * on well-formed UTF-8. The views they return point into the string of the JSON value, which must
 * outlive them.
 */
#include "record_check/user_text.h"

#include "json/utf8.h"

namespace tessavorin::record_check {
namespace {

// The white space and line terminators the page's trim removes.
bool is_trimmed_away(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Start of the sequence that ends just before `end` in well-formed UTF-8.
std::size_t previous_start(std::string_view text, std::size_t end) {
  // Needs end > 0. For the bytes E3 80 80 it steps back over the two continuation bytes and stops
  // at E3.
  std::size_t at = end - 1;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

bool is_user_text(const std::string& text) {
  return text.find('\0') == std::string::npos && json::is_utf8(text);
}

}  // namespace

std::size_t code_point_length(std::string_view text) {
  std::size_t length = 0;
  // Counts the bytes that start a sequence and passes over continuation bytes (10xxxxxx), so a
  // two-byte letter counts as 1.
  for (const char byte : text) length += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
  return length;
}

std::string_view trimmed(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end) {
    const std::size_t length = json::utf8_sequence_length(text, begin);
    // A length of 0 must end the loop, since `begin` would no longer advance.
    if (length == 0 || !is_trimmed_away(json::decode_utf8(text, begin, length))) break;
    begin += length;
  }
  while (end > begin) {
    const std::size_t start = previous_start(text, end);
    const std::size_t length = json::utf8_sequence_length(text, start);
    if (length != end - start || !is_trimmed_away(json::decode_utf8(text, start, length))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::optional<std::string_view> user_text_within(const nlohmann::json& value, std::size_t min, std::size_t max) {
  if (!value.is_string()) return std::nullopt;
  const auto& text = value.get_ref<const std::string&>();
  if (!is_user_text(text)) return std::nullopt;
  const std::size_t length = code_point_length(text);
  if (length < min || length > max) return std::nullopt;
  return std::string_view(text);
}

std::optional<std::string_view> trimmed_user_text_within(const nlohmann::json& value, std::size_t min, std::size_t max) {
  if (!value.is_string()) return std::nullopt;
  const auto& text = value.get_ref<const std::string&>();
  if (!is_user_text(text)) return std::nullopt;
  // The bounds apply to the trimmed text: " a " counts 1, and a text of white space alone counts 0
  // and passes just when `min` is 0.
  const std::string_view inner = trimmed(text);
  const std::size_t length = code_point_length(inner);
  if (length < min || length > max) return std::nullopt;
  return inner;
}

}  // namespace tessavorin::record_check
