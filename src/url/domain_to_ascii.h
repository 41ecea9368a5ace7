// Domain to ASCII as URL hosts use it: UTS #46 ToASCII through ICU with CheckHyphens false,
// CheckBidi true, CheckJoiners true, UseSTD3ASCIIRules false, nontransitional processing and
// VerifyDnsLength false, then the refusal of an empty result and of forbidden domain code
// points. As in Node's URL, the Bidi rule is checked label by label: a label without
// right-to-left characters is not held to it because another label has some.
//
// Thread-safe: each call opens and closes its own ICU converter.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavorin::url {

// The ASCII form of the UTF-8 domain `domain` (lower case, non-ASCII labels as "xn--"
// Punycode), or nullopt when UTS #46 reports an error the flags above do not waive, the
// result is empty, or it contains a forbidden domain code point.
std::optional<std::string> domain_to_ascii(std::string_view domain);

// Whether `c` may not appear in a domain: the forbidden host code points (NUL, tab, line feed,
// carriage return, space, # / : < > ? @ [ \ ] ^ |), the other C0 controls, % and DEL.
bool is_forbidden_domain_code_point(char32_t c);

}  // namespace tessavorin::url
