/*
 * Decides per component which code points need escaping, and writes or undoes the escapes. The
 * encode sets are predicates built on one another, from the C0 control set up to the userinfo set,
 * so a change to an inner one reaches those built on it. append_percent_encoded asks
 * is_in_encode_set first and goes through UTF-8 only for code points that need escaping.
 */
#include "url/percent_encoding.h"

#include <optional>

#include "url/utf8.h"

namespace tessavorin::url {
namespace {

constexpr char32_t kLastC0Control = 0x1F;
constexpr char32_t kTilde = 0x7E;
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool in_c0_control_set(char32_t c) { return c <= kLastC0Control || c > kTilde; }

bool in_fragment_set(char32_t c) {
  return in_c0_control_set(c) || c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
}

bool in_query_set(char32_t c) {
  return in_c0_control_set(c) || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
}

bool in_special_query_set(char32_t c) { return in_query_set(c) || c == '\''; }

// Node's URL (and so this parser) leaves "^" in paths as it is.
bool in_path_set(char32_t c) { return in_query_set(c) || c == '?' || c == '`' || c == '{' || c == '}'; }

bool in_userinfo_set(char32_t c) {
  // The range from "[" to "^" also covers "\" and "]".
  return in_path_set(c) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || (c >= '[' && c <= '^') ||
         c == '|';
}

std::optional<unsigned> hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

}  // namespace

bool is_in_encode_set(PercentEncodeSet set, char32_t code_point) {
  switch (set) {
    case PercentEncodeSet::Fragment:
      return in_fragment_set(code_point);
    case PercentEncodeSet::SpecialQuery:
      return in_special_query_set(code_point);
    case PercentEncodeSet::Path:
      return in_path_set(code_point);
    case PercentEncodeSet::Userinfo:
      return in_userinfo_set(code_point);
  }
  // Reached only when `set` holds no listed enumerator; the code point is then encoded.
  return true;
}

void append_percent_encoded(char32_t code_point, PercentEncodeSet set, std::string& out) {
  if (!is_in_encode_set(set, code_point)) {
    // The cast loses nothing, because code points above U+007E are in every set and never get
    // here.
    out.push_back(static_cast<char>(code_point));
    return;
  }
  std::string bytes;
  append_utf8(code_point, bytes);
  // One code point can give several escapes: U+00E9 has the bytes C3 A9 and becomes "%C3%A9".
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    out.push_back('%');
    out.push_back(kHexDigits[value >> 4]);
    out.push_back(kHexDigits[value & 0x0F]);
  }
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    // Both digits must lie inside the text, so a "%4" at the end is copied unchanged.
    if (text[index] == '%' && index + 2 < text.size()) {
      const auto high = hex_value(text[index + 1]);
      const auto low = hex_value(text[index + 2]);
      if (high && low) {
        out.push_back(static_cast<char>((*high << 4) | *low));
        // The loop adds the third step. Decoded output is not scanned again, so "%2541" gives
        // "%41".
        index += 2;
        continue;
      }
    }
    out.push_back(text[index]);
  }
  return out;
}

}  // namespace tessavorin::url
