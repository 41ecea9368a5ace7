// The shell's own refusal texts: what a call gets when the shell refuses it before any
// handler runs. They carry no error code, so the page shows its unknown-error text.
#pragma once

#include <string>
#include <string_view>

namespace tessavorin::command_protocol {

inline std::string refusal_not_allowed(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

inline std::string refusal_not_found(std::string_view command) {
  return "Command " + std::string(command) + " not found";
}

inline std::string refusal_missing_argument(std::string_view command, std::string_view key) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: command " +
         std::string(command) + " missing required key " + std::string(key);
}

// `reader_message` is the JSON reader's own account of the mismatch.
inline std::string refusal_invalid_argument(std::string_view command, std::string_view key,
                                            std::string_view reader_message) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(reader_message);
}

inline std::string refusal_malformed_message() { return "malformed command message"; }

}  // namespace tessavorin::command_protocol
