// Percent-encoding and -decoding as URLs use them. The encode sets are those of the URL
// Standard that an http or https URL needs; each one contains the C0 controls and every code
// point above U+007E besides the ASCII characters listed for it.
//
// Pure functions; thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace tessavorin::url {

enum class PercentEncodeSet {
  Fragment,      // space " < > `
  SpecialQuery,  // space " # < > '
  Path,          // space " # < > ? ` { }
  Userinfo,      // Path and / : ; = @ [ \ ] ^ |
};

// Whether `code_point` is percent-encoded when it appears in a component written with `set`.
bool is_in_encode_set(PercentEncodeSet set, char32_t code_point);

// Appends `code_point` to `out`: as itself when it is outside `set`, otherwise as "%XX" for
// each byte of its UTF-8 form, with upper-case hexadecimal digits.
void append_percent_encoded(char32_t code_point, PercentEncodeSet set, std::string& out);

// The bytes of `text` with every "%" followed by two hexadecimal digits replaced by the byte
// they name; any other "%" stays as it is. The result need not be UTF-8.
std::string percent_decode(std::string_view text);

}  // namespace tessavorin::url
