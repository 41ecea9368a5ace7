// Typed reading of parsed JSON values, shared by every reader of a request or stored record.
// The number kinds stay apart: an integer is read only from a JSON integer, never from a
// floating-point value that happens to be integral (1.0), nor from a text.
//
// Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tessavorin::json {

// A JSON integer that is not negative, of either integer kind ("-0" reads as 0).
std::optional<std::uint64_t> read_unsigned(const nlohmann::json& value);

// The same, when it also fits in 32 bits.
std::optional<std::uint32_t> read_unsigned32(const nlohmann::json& value);

// The text of a JSON string, or nullptr for any other value.
const std::string* read_text(const nlohmann::json& value);

// True when `value` is an object whose member names are all in `known`.
bool has_only_members(const nlohmann::json& value, std::initializer_list<std::string_view> known);

// The member `name` of `object`, or nullptr when it has none. Precondition: object.is_object().
nlohmann::json* find_member(nlohmann::json& object, std::string_view name);
const nlohmann::json* find_member(const nlohmann::json& object, std::string_view name);

}  // namespace tessavorin::json
