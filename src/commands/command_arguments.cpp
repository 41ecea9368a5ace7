/*
 * Takes one named member out of a command's argument object, or returns the refusal text for the
 * caller to answer with. The text reader builds on the general one and checks the type afterwards,
 * so a member of the wrong type has already left the object when its refusal is returned.
 */
#include "commands/command_arguments.h"

#include "command_protocol/refusal.h"

namespace tessavorin::commands {

namespace {

// Words the found type for the invalid-argument refusal. Scalars carry their value, so 7 gives
// "integer `7`", while arrays and objects are named without their contents.
std::string kind_of(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "boolean `" + value.dump() + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

}  // namespace

base::Expected<nlohmann::json, std::string> take_any_argument(nlohmann::json& args, std::string_view command,
                                                              std::string_view key) {
  if (!args.is_object()) return base::Unexpected<std::string>{command_protocol::refusal_missing_argument(command, key)};
  const auto it = args.find(key);
  if (it == args.end()) return base::Unexpected<std::string>{command_protocol::refusal_missing_argument(command, key)};
  // Moving spares a copy of a large request. nlohmann leaves null in the member's place, so a
  // second read of the same key would yield null, not a refusal.
  return std::move(*it);
}

base::Expected<std::string, std::string> take_text_argument(nlohmann::json& args, std::string_view command,
                                                            std::string_view key) {
  auto value = take_any_argument(args, command, key);
  if (!value) return base::Unexpected<std::string>{value.error()};
  if (!value->is_string()) {
    return base::Unexpected<std::string>{command_protocol::refusal_invalid_argument(
        command, key, "invalid type: " + kind_of(*value) + ", expected a string")};
  }
  return value->get<std::string>();
}

}  // namespace tessavorin::commands
