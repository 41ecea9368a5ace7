// Reading one command message: a JSON object naming the command (under `name_key`) and its
// argument object ("args"). A message is read whole only up to a nesting depth and a length
// that every command can accept; a deeper or longer one is not built at all, and only its
// leading name is taken. The same holds for a message that names one member of an object
// twice: its arguments are refused as invalid input, never read with one of the two values.
//
// Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tessavorin::command_protocol {

// Deepest message read whole: the envelope and its argument object around a request of the
// deepest nesting any command accepts (64), with room to spare.
inline constexpr std::size_t kMaxMessageDepth = 80;

// Longest message read whole, in bytes. The largest request any command accepts is a commit
// whose canonical text is at most 16,779,264 bytes, but a message's raw text is not canonical:
// a sender may add white space or write a character as a \u escape (six bytes for one to
// three). Twice that request plus room for the envelope keeps every acceptable request readable
// while a message of hundreds of megabytes is refused before it costs time and memory.
inline constexpr std::size_t kMaxMessageBytes = 2 * 16'779'264 + 64 * 1024;

struct CommandMessage {
  enum class Status {
    Ok,          // command and args are set
    Unreadable,  // nested too deep or naming a member twice: command is set (from the
                 // message's leading member); args is null
    Malformed,   // neither
  };
  Status status = Status::Malformed;
  std::string command;
  nlohmann::json args;  // an object; {} when the message has none
};

CommandMessage read_command_message(std::string_view text, std::string_view name_key = "cmd");

// The leading member's name when `text` is an object whose first member, under `name_key`, is
// a plain string of command-name characters; read in one pass whatever the text's length.
std::optional<std::string> leading_command_name(std::string_view text, std::string_view name_key);

// True when `text` is an object whose first member is named `key` (one pass, no parsing).
bool starts_with_member(std::string_view text, std::string_view key);

}  // namespace tessavorin::command_protocol
