/*
 * Reads members and numbers out of JSON without assuming that they exist or have the right type.
 * An absent member comes back as a discarded value, which fails the type tests here like any other
 * wrong type, so callers can chain member with a check. Numbers go through integral_value,
 * whichever way the JSON library stores them. The checking functions at the end throw through
 * refuse; the others just answer.
 */
#include "record_check/values.h"

#include <algorithm>
#include <cmath>

#include "record_check/refusal.h"

namespace tessavorin::record_check {
namespace {

const nlohmann::json& nothing() {
  // Static, so that member can return a reference to it. It is discarded rather than null because
  // some callers accept an explicit null.
  static const nlohmann::json absent(nlohmann::json::value_t::discarded);
  return absent;
}

// The value of a number that is integral, within ±2^63; nullopt for any other value.
std::optional<long double> integral_value(const nlohmann::json& value) {
  // Asked first because is_number_integer is true for unsigned numbers too, and reading a large
  // one as signed would change its value.
  if (value.is_number_unsigned()) return static_cast<long double>(value.get<std::uint64_t>());
  if (value.is_number_integer()) return static_cast<long double>(value.get<std::int64_t>());
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
    return static_cast<long double>(number);
  }
  return std::nullopt;
}

}  // namespace

const nlohmann::json& member(const nlohmann::json& object, std::string_view name) {
  if (!object.is_object()) return nothing();
  const auto& members = object.get_ref<const nlohmann::json::object_t&>();
  const auto found = members.find(name);
  // The reference points into `object` and lives no longer than it does.
  return found == members.end() ? nothing() : found->second;
}

bool has_member(const nlohmann::json& object, std::string_view name) {
  return object.is_object() && object.get_ref<const nlohmann::json::object_t&>().contains(name);
}

bool is_integer_in_range(const nlohmann::json& value, std::int64_t min, std::int64_t max) {
  const auto number = integral_value(value);
  return number && *number >= static_cast<long double>(min) && *number <= static_cast<long double>(max);
}

// Dereferences without a test, so the value must have passed a range check, which also keeps the
// cast within 64 bits.
std::int64_t integer_value(const nlohmann::json& value) { return static_cast<std::int64_t>(*integral_value(value)); }

bool is_number_equal(const nlohmann::json& value, std::int64_t number) {
  const auto found = integral_value(value);
  return found && *found == static_cast<long double>(number);
}

bool is_one_of(const nlohmann::json& value, std::initializer_list<std::string_view> allowed) {
  const auto* text = text_of(value);
  return text && std::find(allowed.begin(), allowed.end(), std::string_view(*text)) != allowed.end();
}

const std::string* text_of(const nlohmann::json& value) {
  return value.is_string() ? value.get_ptr<const std::string*>() : nullptr;
}

void check_object_keys(const nlohmann::json& value, std::initializer_list<std::string_view> allowed, const std::string& field) {
  if (!value.is_object()) refuse("INVALID_INPUT", field);
  // Finds extra members, not missing ones; those are left to the test of each member. The refusal
  // names the object, not the stray member.
  for (const auto& [name, unused] : value.get_ref<const nlohmann::json::object_t&>()) {
    if (std::find(allowed.begin(), allowed.end(), std::string_view(name)) == allowed.end()) refuse("INVALID_INPUT", field);
  }
}

const nlohmann::json::array_t& check_list(const nlohmann::json& value, std::size_t max, const std::string& path) {
  if (!value.is_array() || value.size() > max) refuse("INVALID_INPUT", path);
  return value.get_ref<const nlohmann::json::array_t&>();
}

// Takes the list by value, so sorting leaves the caller's order alone. Sorting puts equal ids side
// by side, where adjacent_find sees them.
void check_distinct(std::vector<std::string> ids, const std::string& path) {
  std::sort(ids.begin(), ids.end());
  if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) refuse("INVALID_INPUT", path);
}

}  // namespace tessavorin::record_check
