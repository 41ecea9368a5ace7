/*
 * Reads a message in full through the JSON parser when its size and nesting allow it, and
 * otherwise tries to recover just the command name from the first member with a small scanner. The
 * scanner moves forward through a view of the text, and its steps report a mismatch at once, so
 * the functions built on it chain the steps and give up at the first failure.
 */
#include "command_protocol/command_message.h"

#include "json/parse.h"

namespace tessavorin::command_protocol {

namespace {

// Reads the start of a message by hand, one pass and no recursion, whatever its length.
class LeadingScanner {
 public:
  explicit LeadingScanner(std::string_view text) : text_(text) {}

  void skip_white_space() {
    while (at_ < text_.size() && is_json_white_space(text_[at_])) ++at_;
  }

  bool take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

  // A quoted string of 1 to `max` characters each accepted by `allowed`, without escapes.
  template <typename Allowed>
  std::optional<std::string_view> take_plain_string(std::size_t max, Allowed allowed) {
    if (!take('"')) return std::nullopt;
    const std::size_t start = at_;
    while (at_ < text_.size() && at_ - start < max && allowed(text_[at_])) ++at_;
    if (at_ == start) return std::nullopt;
    const std::string_view content = text_.substr(start, at_ - start);
    // A string longer than max has another character where the closing quote is expected, so it is
    // refused rather than cut: a name of 128 characters passes, one of 129 does not.
    if (!take('"')) return std::nullopt;
    return content;
  }

 private:
  static bool is_json_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  std::string_view text_;
  std::size_t at_ = 0;
};

bool is_key_character(char c) { return c >= 'a' && c <= 'z'; }

bool is_name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
         c == '|' || c == '-';
}

// Longest key a leading member is looked for under.
constexpr std::size_t kMaxLeadingKey = 64;
constexpr std::size_t kMaxCommandName = 128;

}  // namespace

bool starts_with_member(std::string_view text, std::string_view key) {
  LeadingScanner scanner(text);
  scanner.skip_white_space();
  if (!scanner.take('{')) return false;
  scanner.skip_white_space();
  const auto found = scanner.take_plain_string(kMaxLeadingKey, [](char c) { return c != '"' && c != '\\'; });
  if (!found || *found != key) return false;
  scanner.skip_white_space();
  return scanner.take(':');
}

std::optional<std::string> leading_command_name(std::string_view text, std::string_view name_key) {
  LeadingScanner scanner(text);
  scanner.skip_white_space();
  if (!scanner.take('{')) return std::nullopt;
  scanner.skip_white_space();
  // Only lowercase letters are scanned here, so a name_key with any other character is never
  // found.
  const auto key = scanner.take_plain_string(kMaxLeadingKey, is_key_character);
  if (!key || *key != name_key) return std::nullopt;
  scanner.skip_white_space();
  if (!scanner.take(':')) return std::nullopt;
  scanner.skip_white_space();
  const auto name = scanner.take_plain_string(kMaxCommandName, is_name_character);
  if (!name) return std::nullopt;
  // Copied, because the scanned name is a view into the caller's text.
  return std::string(*name);
}

CommandMessage read_command_message(std::string_view text, std::string_view name_key) {
  CommandMessage message;
  // Leaves the status at Malformed when no leading name can be read; args stays null either way.
  const auto unreadable = [&] {
    if (auto name = leading_command_name(text, name_key)) {
      message.status = CommandMessage::Status::Unreadable;
      message.command = std::move(*name);
    }
    return message;
  };
  if (text.size() > kMaxMessageBytes) return unreadable();
  auto parsed = json::parse_json(text, kMaxMessageDepth);
  if (!parsed) {
    // Both errors can occur in a text that still starts with a readable name; other parse errors
    // stay Malformed without a scan.
    if (parsed.error() == json::ParseError::TooDeep || parsed.error() == json::ParseError::DuplicateMember) {
      return unreadable();
    }
    return message;
  }
  if (!parsed->is_object()) return message;
  const auto name = parsed->find(name_key);
  if (name == parsed->end() || !name->is_string()) return message;
  message.status = CommandMessage::Status::Ok;
  message.command = name->get<std::string>();
  const auto args = parsed->find("args");
  // Moved out so that a large argument tree is not copied; parsed is not read again.
  message.args = args != parsed->end() ? std::move(*args) : nlohmann::json::object();
  return message;
}

}  // namespace tessavorin::command_protocol
