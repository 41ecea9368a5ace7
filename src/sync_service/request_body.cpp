/*
 * Turns untrusted request text into checked values, reporting a refusal as an invalid-input result
 * that carries a field name. A body is first parsed into an object, its members are then taken out
 * as text, and that text goes through the e-mail, password or UUID checks. The functions share no
 * state.
 */
#include "sync_service/request_body.h"

#include "json/parse.h"
#include "json/read.h"

namespace tessavorin::sync_service {

ApiResult<nlohmann::json> read_object(std::string_view body, std::initializer_list<std::string_view> members) {
  auto parsed = json::parse_json(body, kMaxBodyDepth);
  // The three tests run in this order because the member check needs a parsed object.
  if (!parsed || !parsed->is_object() || !json::has_only_members(*parsed, members)) return invalid_input("body");
  return std::move(*parsed);
}

ApiResult<std::string> text_member(const nlohmann::json& object, const char* name) {
  const auto* member = json::find_member(object, name);
  const auto* text = member ? json::read_text(*member) : nullptr;
  if (!text) return invalid_input(name);
  return *text;
}

std::size_t utf16_units(std::string_view text) {
  std::size_t units = 0;
  for (const unsigned char c : text) {
    // Continuation bytes have the form 10xxxxxx and add nothing, so a two-byte letter counts as 1.
    // A four-byte character passes both tests on its lead byte and counts as 2.
    if ((c & 0xc0) != 0x80) units += 1;  // a lead byte starts a code point
    if ((c & 0xf8) == 0xf0) units += 1;  // four-byte sequences need a surrogate pair
  }
  return units;
}

ApiResult<std::string> normalized_email(std::string_view text, const char* field) {
  const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  // Trimming comes first, so the length limit and the "@" position apply to the address as it will
  // be returned.
  const auto at = text.find('@');
  if (text.empty() || utf16_units(text) > kMaxEmailUnits || at == std::string_view::npos || at == 0 ||
      at + 1 == text.size()) {
    return invalid_input(field);
  }
  std::string email;
  email.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return invalid_input(field);
    // Bytes of non-ASCII characters pass through unchanged.
    email += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return email;
}

ApiResult<void> check_new_password(std::string_view password, const char* field) {
  // Counts code points rather than bytes: 12 two-byte letters take 24 bytes and still just reach
  // the minimum.
  std::size_t code_points = 0;
  for (const unsigned char c : password) {
    if ((c & 0xc0) != 0x80) ++code_points;
  }
  if (code_points < kMinPasswordCodePoints || code_points > kMaxPasswordCodePoints) return invalid_input(field);
  return {};
}

std::optional<std::string> uuid_text(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  std::string lower(text);
  // Checks the shape only; the version and variant digits may be any hexadecimal digit.
  for (std::size_t i = 0; i < lower.size(); ++i) {
    char& c = lower[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return std::nullopt;
      continue;
    }
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  return lower;
}

}  // namespace tessavorin::sync_service
