// Canonical JSON: the one text of a JSON value that host and page agree on, byte for byte.
// It is the text stored for every row value and the settings, the text whose SHA-256 names a
// commit's content, and the text measured by every size gate.
//
// The text has no whitespace; object keys come in ascending UTF-16 order (key_order.h), not in
// the byte order nlohmann::json keeps them in; numbers are integers of magnitude at most
// 2^53 - 1, written in decimal (an integral floating-point value such as 1.0 or -0.0 is
// written as the integer it equals); strings escape the quotation mark, the backslash and
// U+0000 to U+001F ("\b", "\t", "\n", "\f", "\r", else "\u00xx") and copy everything else,
// U+007F included, as UTF-8.
//
// Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/expected.h"

namespace tessavorin::canonical {

// Values nested deeper than this below the root handed to the writer are refused.
inline constexpr std::size_t kMaxDepth = 64;
// Largest magnitude of a number: 2^53 - 1, the largest integer a double holds exactly.
inline constexpr std::uint64_t kMaxSafeInteger = 9007199254740991;
// The cap of a use that has none.
inline constexpr std::uint64_t kNoCap = std::numeric_limits<std::uint64_t>::max();

// Why a value has no canonical text. Every caller answers each of them as its INVALID_INPUT.
enum class Refusal {
  TooDeep,      // a value deeper than kMaxDepth
  UnsafeNumber, // not finite, not integral, or beyond kMaxSafeInteger
  InvalidText,  // a string or key that is not well-formed UTF-8
  NotJson,      // a value JSON text cannot hold (binary data, a discarded value)
  OverCap,      // the text would exceed the cap
};

// Appends the canonical text of `value`, taken to lie at `depth`, to `buffer`. The buffer's
// whole length may not exceed `cap` bytes; a text of exactly `cap` bytes is accepted. Stops
// as soon as the text passes the cap, without writing the rest. On a refusal `buffer` holds a
// partial text that the caller discards.
base::Expected<void, Refusal> write_canonical_json(const nlohmann::json& value, std::size_t depth, std::uint64_t cap,
                                                   std::string& buffer);

// Appends `text` as a canonical JSON string, for writers that compose the canonical text of a
// fixed record themselves and place the string at depth kMaxDepth or less.
base::Expected<void, Refusal> write_canonical_string(std::string_view text, std::uint64_t cap, std::string& buffer);

// The canonical text of `value` at depth 0, at most `cap` bytes long.
base::Expected<std::string, Refusal> canonical_json_string(const nlohmann::json& value, std::uint64_t cap);

}  // namespace tessavorin::canonical
