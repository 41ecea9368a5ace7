// Strict reading of JSON text (RFC 8259) into nlohmann::json values: the one parser of every
// request and stored text the host reads.
//
// Beyond the grammar it refuses what a lenient reader would let through: nesting deeper than
// the caller's limit (enforced while reading, before any value is built, so a million nested
// arrays cost neither recursion nor memory), an object naming the same member twice, and a
// leading byte-order mark. Numbers keep the kind their text gives them: an integer written
// without fraction or exponent is an unsigned integer, or a signed one when it has a minus
// sign ("-0" is the signed integer 0); anything written with a fraction or exponent, and an
// integer beyond 64 bits, is a floating-point number, so 1.0 is never an integer.
//
// Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/expected.h"

namespace tessavorin::json {

enum class ParseError {
  Malformed,        // not exactly one JSON value, optionally surrounded by whitespace
  TooDeep,          // a value lies deeper than the limit
  DuplicateMember,  // an object names one member twice
};

// Reads `text` as one JSON value. The root value has depth 0 and each array element or
// member value lies one deeper than its container; no value may lie deeper than `max_depth`.
base::Expected<nlohmann::json, ParseError> parse_json(std::string_view text, std::size_t max_depth);

}  // namespace tessavorin::json
