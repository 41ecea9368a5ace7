// Well-formedness of UTF-8 text (RFC 3629): no overlong forms, no surrogates, nothing above
// U+10FFFF. Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessavorin::json {

// The length (1 to 4) of the well-formed UTF-8 sequence that starts at `at`, or 0 when the
// bytes there are not one. Precondition: at < text.size().
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);

// The code point of the well-formed sequence of `length` bytes at `at`.
char32_t decode_utf8(std::string_view text, std::size_t at, std::size_t length);

// True when the whole text is well-formed UTF-8.
bool is_utf8(std::string_view text);

// The UTF-16 length of the text: two units for a four-byte sequence, one for any other
// sequence and for each byte that starts no well-formed sequence.
std::size_t utf16_units(std::string_view text);

}  // namespace tessavorin::json
