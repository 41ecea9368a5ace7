#include "record_check/ids.h"

#include <cctype>
#include <string_view>

#include "record_check/refusal.h"
#include "record_check/values.h"

namespace tessavorin::record_check {
namespace {

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool is_uuid_text(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (at == 8 || at == 13 || at == 18 || at == 23) {
      if (text[at] != '-') return false;
    } else if (!is_hex(text[at])) {
      return false;
    }
  }
  const char version = text[14];
  const char variant = static_cast<char>(std::tolower(static_cast<unsigned char>(text[19])));
  return version >= '1' && version <= '8' && (variant == '8' || variant == '9' || variant == 'a' || variant == 'b');
}

}  // namespace

std::string check_uuid(const nlohmann::json& value, const std::string& field) {
  const auto* text = text_of(value);
  if (!text || !is_uuid_text(*text)) refuse("INVALID_UUID", field);
  std::string lower(*text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace tessavorin::record_check
