// The field rules of platform requests: platform ids, UUID text, display text and calendar
// dates. Each is a pure function of one member's text, which comes from the JSON reader and is
// therefore well-formed UTF-8. A rule accepts (with a value where stated) or refuses with the
// contract's one refusal, "INVALID_INPUT"; none trims, folds case or otherwise changes the text.
// None allocates.
//
// Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform_fields/calendar_date.h"
#include "platform_fields/platform_error.h"

namespace tessavorin::platform_contract {

// An id of the contract (workspace, reminder and record ids): the storage-id rule, 1 to 160
// bytes, each an ASCII letter or digit or one of "-", ".", ":", "_". Case matters.
PlatformResult<void> check_platform_id(std::string_view text);

// 36 bytes; "-" at 8, 13, 18 and 23; hexadecimal digits of either case elsewhere; a version
// digit 1 to 8 at 14 and a variant digit 8, 9, a or b (either case) at 19.
bool is_uuid_text(std::string_view text);

// The number of code points of well-formed UTF-8 text: its bytes that are not continuation bytes.
std::size_t count_code_points(std::string_view text);

// True when the text holds a code point from U+0000 to U+001F or from U+007F to U+009F (C0
// controls, DEL, C1 controls). Precondition: well-formed UTF-8.
bool has_control_code_point(std::string_view text);

// Display text: at most `limit` code points and no control code point. The empty text passes.
PlatformResult<void> check_display_text(std::string_view text, std::size_t limit);

// Exactly "YYYY-MM-DD" with a day that exists in that month (years 0000 to 9999).
PlatformResult<CalendarDate> parse_calendar_date(std::string_view text);

// The bytes [start, end) as an unsigned decimal number: an optional "+", then one or more ASCII
// digits, at most 65535. Precondition: start <= end <= text.size().
PlatformResult<std::uint16_t> parse_date_digits(std::string_view text, std::size_t start, std::size_t end);

// Exactly 64 bytes, each "0" to "9" or "a" to "f".
bool is_lowercase_sha256_hex(std::string_view text);

}  // namespace tessavorin::platform_contract
