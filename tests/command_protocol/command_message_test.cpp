// Reading command messages and writing their answers, without a window.
#include <gtest/gtest.h>

#include "command_protocol/command_message.h"
#include "command_protocol/command_reply.h"

namespace tessavorin::command_protocol {
namespace {

// Unreadable arguments leave a command name and null arguments, while a malformed message leaves
// an empty name. The name survives a failed read only if "cmd" is the first member: the same
// duplicate key gives Unreadable after "cmd" and Malformed before it.
TEST(CommandMessage, ReadsNameAndArgumentsOrKeepsOnlyTheNameOfUnreadableArguments) {
  using Status = CommandMessage::Status;
  struct Case {
    std::string text;
    Status status;
    std::string command;
    nlohmann::json args;
  };
  // Valid JSON, but 100 levels deep, which is more than the reader accepts.
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  const Case cases[] = {
      {R"({"cmd":"storage_load","args":{"request":1}})", Status::Ok, "storage_load", {{"request", 1}}},
      {R"({"cmd":"native_capabilities"})", Status::Ok, "native_capabilities", nlohmann::json::object()},
      {R"({"cmd":"storage_load","args":{"request":)" + deep + "}}", Status::Unreadable, "storage_load", nullptr},
      {R"({"cmd":"storage_load","args":{"request":{"a":1,"a":1}}})", Status::Unreadable, "storage_load", nullptr},
      {R"({"args":{"a":1,"a":1},"cmd":"storage_load"})", Status::Malformed, "", nullptr},
      {R"({"cmd":5})", Status::Malformed, "", nullptr},
      {R"([1])", Status::Malformed, "", nullptr},
      {R"({"cmd":"x")", Status::Malformed, "", nullptr},
  };
  for (const Case& c : cases) {
    const CommandMessage message = read_command_message(c.text);
    EXPECT_EQ(message.status, c.status) << c.text.substr(0, 80);
    EXPECT_EQ(message.command, c.command) << c.text.substr(0, 80);
    EXPECT_EQ(message.args, c.args) << c.text.substr(0, 80);
  }
}

TEST(CommandMessage, TakesTheNameAcrossLongWhiteSpaceInOnePass) {
  const std::string spaces(2 * 1024 * 1024, ' ');
  // The repeated key makes the full read fail, so the name can only come from the scan of the
  // leading member.
  const std::string duplicate = R"(,"args":{"a":1,"a":2}})";
  // The white space stands before the name's key, before its value, and ahead of the whole object.
  // No time is asserted; a scan that started over at each space would show as a very slow test.
  for (const std::string& text :
       {"{" + spaces + R"("cmd":"storage_load")" + duplicate, R"({"cmd":)" + spaces + R"("storage_load")" + duplicate,
        spaces + "{\n\t\r" + R"("cmd" :)" + spaces + R"("storage_load")" + duplicate}) {
    const CommandMessage message = read_command_message(text);
    EXPECT_EQ(message.status, CommandMessage::Status::Unreadable);
    EXPECT_EQ(message.command, "storage_load");
  }
}

TEST(CommandMessage, AMessageLongerThanAnyRequestIsNotReadButKeepsItsLeadingName) {
  const std::string head = R"({"cmd":"storage_commit","args":{"request":")";
  // Builds a message of exactly the given length: the 3 is the closing quote and two braces. The
  // length must be at least that of the head plus 3, or the unsigned subtraction wraps.
  const auto message_of = [&](std::size_t length) {
    return head + std::string(length - head.size() - 3, 'a') + "\"}}";
  };
  const CommandMessage longest = read_command_message(message_of(kMaxMessageBytes));
  EXPECT_EQ(longest.status, CommandMessage::Status::Ok);
  // The longest message allowed must arrive whole, not cut short.
  EXPECT_EQ(longest.args["request"].get_ref<const std::string&>().size(), kMaxMessageBytes - head.size() - 3);
  const CommandMessage over = read_command_message(message_of(kMaxMessageBytes + 1));
  EXPECT_EQ(over.status, CommandMessage::Status::Unreadable);
  EXPECT_EQ(over.command, "storage_commit");
  EXPECT_TRUE(over.args.is_null());
  // Trailing spaces take this one over the limit. Its name is not the first member, so nothing can
  // be kept.
  EXPECT_EQ(read_command_message(R"({"args":{},"cmd":"storage_commit"})" + std::string(kMaxMessageBytes, ' ')).status,
            CommandMessage::Status::Malformed);
}

TEST(CommandMessage, FindsALeadingMemberByName) {
  EXPECT_TRUE(starts_with_member(R"( { "secondInstance" : [] })", "secondInstance"));
  EXPECT_FALSE(starts_with_member(R"({"command":"x","secondInstance":[]})", "secondInstance"));
  EXPECT_FALSE(starts_with_member(R"(["secondInstance"])", "secondInstance"));
  // A name with no colon after it is not a member yet, even though the text matches.
  EXPECT_FALSE(starts_with_member(R"({"secondInstance")", "secondInstance"));
}

TEST(CommandReply, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  const std::string damaged = "/home/u/\xFF\xFEname.ics";
  // EF BF BD is U+FFFD in UTF-8. The bytes FF and FE are replaced one by one, and the text around
  // them stays.
  EXPECT_EQ(CommandReply::value(damaged).envelope(), "{\"ok\":\"/home/u/\xEF\xBF\xBD\xEF\xBF\xBDname.ics\"}");
  EXPECT_EQ(CommandReply::error(damaged).envelope(), "{\"err\":\"/home/u/\xEF\xBF\xBD\xEF\xBF\xBDname.ics\"}");
  // C3 opens a two-byte sequence that never ends, which gives a single replacement. A refusal uses
  // the same "err" member as an error.
  EXPECT_EQ(CommandReply::refusal("\xC3").envelope(), "{\"err\":\"\xEF\xBF\xBD\"}");
  // Valid text beyond ASCII passes unescaped, and members come out sorted by name, not in the
  // order given.
  EXPECT_EQ(CommandReply::value({{"b", 1}, {"a", "文"}}).envelope(), "{\"ok\":{\"a\":\"文\",\"b\":1}}");
}

}  // namespace
}  // namespace tessavorin::command_protocol
