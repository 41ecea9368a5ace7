// User text: a text without NUL (and, being UTF-8, without unpaired surrogates), measured in
// code points; trimmed as the page's language trims (white space and line terminators).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tessavorin::record_check {

std::size_t code_point_length(std::string_view text);

// The text without the white space and line terminators at both ends.
std::string_view trimmed(std::string_view text);

// The text when `value` is user text of `min` to `max` code points, else nullopt.
std::optional<std::string_view> user_text_within(const nlohmann::json& value, std::size_t min, std::size_t max);

// The trimmed text when `value` is user text whose trimmed form has `min` to `max` code points.
std::optional<std::string_view> trimmed_user_text_within(const nlohmann::json& value, std::size_t min, std::size_t max);

}  // namespace tessavorin::record_check
