/*
 * Turns message text into a command name and its arguments. Text that parses is read by its
 * members; text refused for depth or a repeated member is scanned again for its leading name only.
 * Everything else returns with the malformed status that a new message starts with.
 */
#include "shell/command_message.h"

#include <regex>

#include "json/parse.h"

namespace tessavorin::shell {

namespace {

// The name of a message whose arguments cannot be read; it must be the message's first member.
std::optional<std::string> leading_command_name(std::string_view text, std::string_view name_key) {
  // The key found must also equal name_key: with "cmd", {"cmd":"save",… yields save, while
  // {"args":… yields nothing even if a cmd member follows. The closing quote is part of the
  // pattern, so a name of 129 characters is not cut to 128 but fails.
  static const std::regex leading(R"re(^\s*\{\s*"([a-z]+)"\s*:\s*"([A-Za-z0-9_:|-]{1,128})")re");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_search(text.begin(), text.end(), match, leading) || match[1].str() != name_key) {
    return std::nullopt;
  }
  return match[2].str();
}

}  // namespace

CommandMessage read_command_message(std::string_view text, std::string_view name_key) {
  CommandMessage message;
  auto parsed = json::parse_json(text, kMaxMessageDepth);
  if (!parsed) {
    if (parsed.error() == json::ParseError::TooDeep || parsed.error() == json::ParseError::DuplicateMember) {
      if (auto name = leading_command_name(text, name_key)) {
        message.status = CommandMessage::Status::Unreadable;
        message.command = std::move(*name);
      }
    }
    return message;
  }
  if (!parsed->is_object()) return message;
  const auto name = parsed->find(name_key);
  if (name == parsed->end() || !name->is_string()) return message;
  message.status = CommandMessage::Status::Ok;
  message.command = name->get<std::string>();
  const auto args = parsed->find("args");
  message.args = args != parsed->end() ? std::move(*args) : nlohmann::json::object();
  return message;
}

}  // namespace tessavorin::shell
