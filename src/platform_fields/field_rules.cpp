/*
 * Accepts or refuses single text fields by scanning their bytes, without decoding UTF-8. The
 * display text rule combines the code point count with the control scan; the date rule fixes the
 * layout first, then hands year and day to the number parser and takes the day limit from the
 * calendar. Length is tested before fixed positions are read, so short text is refused rather than
 * read past its end.
 */
#include "platform_fields/field_rules.h"

#include <algorithm>
#include <cassert>

#include "storage_id/storage_id.h"

namespace tessavorin::platform_contract {
namespace {

bool is_digit(char byte) { return byte >= '0' && byte <= '9'; }

bool is_hex_digit(char byte) {
  return is_digit(byte) || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

// Continuation bytes have the top bits 10, so counting the other bytes counts one lead byte per
// code point: é is two bytes but counts as one.
bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

PlatformResult<void> check_platform_id(std::string_view text) { return require(storage_id::is_storage_id(text)); }

bool is_uuid_text(std::string_view text) {
  if (text.size() != 36) return false;
  if (text[14] < '1' || text[14] > '8') return false;
  const char variant = text[19];
  if (variant != '8' && variant != '9' && variant != 'a' && variant != 'b' && variant != 'A' && variant != 'B') {
    return false;
  }
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool dash_place = at == 8 || at == 13 || at == 18 || at == 23;
    if (dash_place ? text[at] != '-' : !is_hex_digit(text[at])) return false;
  }
  return true;
}

std::size_t count_code_points(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) { return !is_continuation_byte(byte); }));
}

bool has_control_code_point(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F) return true;
    // U+0080 to U+009F are the two bytes C2 80 to C2 9F.
    if (byte == 0xC2 && at + 1 < text.size()) {
      // A byte from 80 to 9F alone proves nothing, as it also occurs inside ordinary characters;
      // only after C2 does it make a control.
      const auto next = static_cast<unsigned char>(text[at + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

PlatformResult<void> check_display_text(std::string_view text, std::size_t limit) {
  return require(count_code_points(text) <= limit && !has_control_code_point(text));
}

PlatformResult<std::uint16_t> parse_date_digits(std::string_view text, std::size_t start, std::size_t end) {
  assert(start <= end && end <= text.size());
  // A sign alone leaves start equal to end and is refused for having no digits.
  if (start < end && text[start] == '+') ++start;
  if (start == end) return fail(PlatformError::invalid_input());
  std::uint32_t number = 0;
  for (std::size_t at = start; at < end; ++at) {
    if (!is_digit(text[at])) return fail(PlatformError::invalid_input());
    number = number * 10 + static_cast<std::uint32_t>(text[at] - '0');
    // Tested after each digit, so the value before the test is at most 655359 and 32 bits cannot
    // overflow, however long the text.
    if (number > 65535) return fail(PlatformError::invalid_input());
  }
  return static_cast<std::uint16_t>(number);
}

PlatformResult<CalendarDate> parse_calendar_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return fail(PlatformError::invalid_input());
  // Needed before parse_date_digits, which would take the plus in +024-01-01 and answer year 24.
  for (const std::size_t at : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!is_digit(text[at])) return fail(PlatformError::invalid_input());
  }
  const unsigned month = static_cast<unsigned>(text[5] - '0') * 10 + static_cast<unsigned>(text[6] - '0');
  if (month < 1 || month > 12) return fail(PlatformError::invalid_input());
  const auto year = parse_date_digits(text, 0, 4);
  const auto day = parse_date_digits(text, 8, 10);
  if (!year || !day) return fail(PlatformError::invalid_input());
  // 2024-02-29 passes and 2023-02-29 fails, 29 being above 28. The month had to be bounded first
  // because days_in_month indexes a table with it.
  if (*day < 1 || *day > days_in_month(*year, month)) return fail(PlatformError::invalid_input());
  return CalendarDate{*year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(*day)};
}

bool is_lowercase_sha256_hex(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char byte) { return is_digit(byte) || (byte >= 'a' && byte <= 'f'); });
}

}  // namespace tessavorin::platform_contract
