// UTF-8 decoding and encoding of Unicode scalar values for the URL parser.
//
// Pure functions; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavorin::url {

// The scalar values of `text`, or nullopt when `text` is not well-formed UTF-8 (overlong
// forms, surrogates and values above U+10FFFF included), by the one rule of json/utf8.h.
std::optional<std::u32string> decode_utf8(std::string_view text);

// Appends the UTF-8 form of the scalar value `code_point` to `out`.
void append_utf8(char32_t code_point, std::string& out);

// The UTF-8 form of a sequence of scalar values.
std::string encode_utf8(std::u32string_view code_points);

}  // namespace tessavorin::url
