// The small value rules every part of the record check uses: members that may be absent,
// integers by value, texts from a fixed list, the object rule and checked lists of entries.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessavorin::record_check {

// The member `name` of an object, or a value that is nothing (no null, no text, no number)
// when the member is absent or `object` is no object.
const nlohmann::json& member(const nlohmann::json& object, std::string_view name);
bool has_member(const nlohmann::json& object, std::string_view name);

// A number whose value is an integer from `min` to `max`; 1.0 and -0 count as integers.
bool is_integer_in_range(const nlohmann::json& value, std::int64_t min, std::int64_t max);
// The integer value of a number that passed is_integer_in_range.
std::int64_t integer_value(const nlohmann::json& value);
// A number equal to `number`.
bool is_number_equal(const nlohmann::json& value, std::int64_t number);

// A text equal to one of `allowed`.
bool is_one_of(const nlohmann::json& value, std::initializer_list<std::string_view> allowed);
// The text of a JSON string, else nullptr.
const std::string* text_of(const nlohmann::json& value);

// The object rule: a JSON object with no member outside `allowed`, else INVALID_INPUT `field`.
void check_object_keys(const nlohmann::json& value, std::initializer_list<std::string_view> allowed, const std::string& field);

// A list of at most `max` entries, else INVALID_INPUT `path`.
const nlohmann::json::array_t& check_list(const nlohmann::json& value, std::size_t max, const std::string& path);

// Refuses (INVALID_INPUT `path`) a list of ids in which one repeats.
void check_distinct(std::vector<std::string> ids, const std::string& path);

}  // namespace tessavorin::record_check
