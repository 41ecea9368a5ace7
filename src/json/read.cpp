/*
 * Reads typed values out of parsed JSON without converting between kinds: a value of the wrong
 * kind gives the typed readers' empty result instead of an exception. The 32-bit reader narrows
 * what the 64-bit one accepts. The text and member lookups return pointers into the value passed
 * in, so they are good only while that value or member exists.
 */
#include "json/read.h"

#include <algorithm>
#include <limits>

namespace tessavorin::json {

std::optional<std::uint64_t> read_unsigned(const nlohmann::json& value) {
  // Unsigned goes first because is_number_integer() is true for it too: 9223372036854775808 read
  // as int64 would turn negative and be refused.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  // Signed: "-0" in parsed text, or any integer a value built in code holds.
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return value.get<std::int64_t>();
  return std::nullopt;
}

std::optional<std::uint32_t> read_unsigned32(const nlohmann::json& value) {
  const auto number = read_unsigned(value);
  // 4294967295 passes; 4294967296 is refused here, where the cast would wrap it to 0.
  if (!number || *number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

const std::string* read_text(const nlohmann::json& value) {
  return value.is_string() ? value.get_ptr<const std::string*>() : nullptr;
}

bool has_only_members(const nlohmann::json& value, std::initializer_list<std::string_view> known) {
  if (!value.is_object()) return false;
  // An empty object passes: a missing name is not noticed, only an extra one.
  const auto& members = value.get_ref<const nlohmann::json::object_t&>();
  return std::all_of(members.begin(), members.end(), [&](const auto& member) {
    return std::find(known.begin(), known.end(), std::string_view(member.first)) != known.end();
  });
}

nlohmann::json* find_member(nlohmann::json& object, std::string_view name) {
  auto& members = object.get_ref<nlohmann::json::object_t&>();
  const auto found = members.find(name);
  return found == members.end() ? nullptr : &found->second;
}

const nlohmann::json* find_member(const nlohmann::json& object, std::string_view name) {
  const auto& members = object.get_ref<const nlohmann::json::object_t&>();
  const auto found = members.find(name);
  return found == members.end() ? nullptr : &found->second;
}

}  // namespace tessavorin::json
