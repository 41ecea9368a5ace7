// The outcome of one command invocation as it travels back to the page: a JSON reply, a
// JSON error value of the command, or the shell's own refusal text.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace tessavorin::command_protocol {

// Writing a reply never fails: text that is not well-formed UTF-8 (a file name chosen in a
// dialog, a message of the system) is written with U+FFFD in place of its damaged bytes.
struct CommandReply {
  enum class Kind { Value, ErrorValue, Refusal };
  Kind kind = Kind::Value;
  std::string json;  // the serialized reply or error value; for a refusal, the text as a JSON string

  static CommandReply value(const nlohmann::json& reply) { return {Kind::Value, compact(reply)}; }
  static CommandReply value_text(std::string serialized) { return {Kind::Value, std::move(serialized)}; }
  static CommandReply error(const nlohmann::json& error) { return {Kind::ErrorValue, compact(error)}; }
  static CommandReply error_text(std::string serialized) { return {Kind::ErrorValue, std::move(serialized)}; }
  static CommandReply refusal(const std::string& text) { return {Kind::Refusal, compact(text)}; }

  // Compact JSON text of `value`.
  static std::string compact(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  // The envelope the page-side library unwraps: {"ok": reply} or {"err": error}.
  std::string envelope() const {
    return (kind == Kind::Value ? std::string("{\"ok\":") : std::string("{\"err\":")) + json + "}";
  }
};

// Completes one invocation; must be called exactly once, on the main thread.
using ReplyFn = std::function<void(CommandReply)>;

}  // namespace tessavorin::command_protocol
