// Reading one command message: a JSON object naming the command (under `name_key`) and its
// argument object ("args"). A message is read whole only up to a nesting depth that every
// command can accept; a deeper one is not built at all, and only its leading name is taken.
// The same holds for a message that names one member of an object twice: its arguments are
// refused as invalid input, never read with one of the two values.
//
// Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tessavorin::shell {

// Deepest message read whole: the envelope and its argument object around a request of the
// deepest nesting any command accepts (64), with room to spare.
inline constexpr std::size_t kMaxMessageDepth = 80;

struct CommandMessage {
  enum class Status {
    Ok,        // command and args are set
    Unreadable, // nested too deep or naming a member twice: command is set (from the
                // message's leading member); args is null
    Malformed, // neither
  };
  Status status = Status::Malformed;
  std::string command;
  nlohmann::json args;  // an object; {} when the message has none
};

CommandMessage read_command_message(std::string_view text, std::string_view name_key = "cmd");

}  // namespace tessavorin::shell
