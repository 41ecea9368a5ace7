// The outcome of one command invocation as it travels back to the page: a JSON reply, a
// JSON error value of the command, or the shell's own refusal text.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace tessavorin::shell {

struct CommandReply {
  enum class Kind { Value, ErrorValue, Refusal };
  Kind kind = Kind::Value;
  std::string json;  // the serialized reply or error value; for a refusal, the text as a JSON string

  static CommandReply value(const nlohmann::json& reply) { return {Kind::Value, reply.dump()}; }
  static CommandReply value_text(std::string serialized) { return {Kind::Value, std::move(serialized)}; }
  static CommandReply error(const nlohmann::json& error) { return {Kind::ErrorValue, error.dump()}; }
  static CommandReply error_text(std::string serialized) { return {Kind::ErrorValue, std::move(serialized)}; }
  static CommandReply refusal(const std::string& text) { return {Kind::Refusal, nlohmann::json(text).dump()}; }

  // The envelope the page-side library unwraps: {"ok": reply} or {"err": error}.
  std::string envelope() const {
    return (kind == Kind::Value ? std::string("{\"ok\":") : std::string("{\"err\":")) + json + "}";
  }
};

// Completes one invocation; must be called exactly once, on the main thread.
using ReplyFn = std::function<void(CommandReply)>;

}  // namespace tessavorin::shell
