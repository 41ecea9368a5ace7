// The shell's own refusal texts: what a call gets when the shell refuses it before any
// handler runs. They carry no error code, so the page shows its unknown-error text.
#pragma once

#include <string>
#include <string_view>

namespace tessavorin::shell {

inline std::string refusal_not_allowed(std::string_view command) {
  return std::string(command) + " not allowed: the command is not granted to this window and origin";
}

inline std::string refusal_not_found(std::string_view command) {
  return "command " + std::string(command) + " not found";
}

inline std::string refusal_missing_argument(std::string_view command, std::string_view key) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: command " +
         std::string(command) + " missing required key " + std::string(key);
}

inline std::string refusal_invalid_argument(std::string_view command, std::string_view key,
                                            std::string_view expected) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: invalid type, expected " + std::string(expected);
}

inline std::string refusal_malformed_message() { return "malformed command message"; }

}  // namespace tessavorin::shell
