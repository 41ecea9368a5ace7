// The order of object keys in canonical JSON: ascending by UTF-16 code units, the default
// string order of the page's scripts. It differs from the byte order of UTF-8 only where a
// character above U+FFFF (two surrogate units, 0xD800 to 0xDFFF) meets one from U+E000 to
// U+FFFF. Pure function; thread-safe.
#pragma once

#include <string_view>

namespace tessavorin::canonical {

// True when key `a` sorts strictly before key `b`; a proper prefix sorts first.
// Precondition: both keys are well-formed UTF-8 (json::is_utf8).
bool utf16_key_less(std::string_view a, std::string_view b);

}  // namespace tessavorin::canonical
