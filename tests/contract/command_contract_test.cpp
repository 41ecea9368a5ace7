// Dispatch, argument gates and the fixed commands.
#include <gtest/gtest.h>

#include <string>

#include "harness_process.h"

namespace tessavorin::contract {
namespace {

// The pieces join into a single line that is compared as text, so a change in key order fails as
// much as a changed value.
const std::string kCapabilities =
    R"({"ok":{"schemaVersion":1,"platform":"windows","localStorage":"sqlite","sessionMode":"securePersistent",)"
    R"("secureStorage":"windowsCredentialManager","localReminders":"permissionDependent",)"
    R"("backgroundReminders":"scheduledWithLimits","systemBrowser":"implementedUnverified",)"
    R"("oauthCallback":"serverPolling"}})";

struct Case {
  // A bare pointer, which suits the literals used here; lines built at run time are passed
  // straight to harness.call instead.
  const char* line;
  std::string answer;
};

// The cases run in order on one process, so a later one sees whatever state the earlier ones left.
// Only the answer line is compared; event lines before it are dropped by call().
void expect_answers(HarnessProcess& harness, const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(harness.call(c.line), c.answer) << c.line;
}

TEST(CommandContract, FixedCommandsAndArgumentGates) {
  HarnessProcess harness;
  // Two kinds of error are told apart. A missing or wrongly typed argument and an unknown command
  // give a plain text, while a value the command itself refuses gives an object with a code. So
  // "check" reaches PLATFORM_UNAVAILABLE, "CHECK" and "install " stop at INVALID_INPUT, and no
  // action at all gives the text. The capabilities ignore whatever arguments they get.
  expect_answers(harness, {
      {R"({"command":"native_capabilities","args":{}})", kCapabilities},
      {R"({"command":"native_capabilities","args":{"request":{"x":[1,2]},"other":true}})", kCapabilities},
      {R"({"command":"android_update","args":{"action":"progress"}})", R"({"err":{"code":"PLATFORM_UNAVAILABLE"}})"},
      {R"({"command":"android_update","args":{"action":"check"}})", R"({"err":{"code":"PLATFORM_UNAVAILABLE"}})"},
      {R"({"command":"android_update","args":{"action":"CHECK"}})", R"({"err":{"code":"INVALID_INPUT"}})"},
      {R"({"command":"android_update","args":{"action":"install "}})", R"({"err":{"code":"INVALID_INPUT"}})"},
      {R"({"command":"android_update","args":{}})",
       R"({"err":"invalid args `action` for command `android_update`: command android_update missing required key action"})"},
      {R"({"command":"open_external","args":{"url":5}})",
       R"({"err":"invalid args `url` for command `open_external`: invalid type: integer `5`, expected a string"})"},
      {R"({"command":"open_external","args":{}})",
       R"({"err":"invalid args `url` for command `open_external`: command open_external missing required key url"})"},
      {R"({"command":"storage_load","args":{"requests":{}}})",
       R"({"err":"invalid args `request` for command `storage_load`: command storage_load missing required key request"})"},
      {R"({"command":"Storage_load","args":{"request":{}}})", R"({"err":"Command Storage_load not found"})"},
      {R"({"command":"storage_loads","args":{"request":{}}})", R"({"err":"Command storage_loads not found"})"},
  });
}

// Only an object with the integer 1 under schemaVersion and no other key passes: the text "1", the
// number 1.0 and an extra key are each refused. The valid request is sent twice to show that
// asking with nothing waiting stays null.
TEST(CommandContract, TakeReminderActivationAcceptsOnlyItsOneRequest) {
  HarnessProcess harness;
  expect_answers(harness, {
      {R"({"command":"take_reminder_activation","args":{"request":{"schemaVersion":1}}})", R"({"ok":null})"},
      {R"({"command":"take_reminder_activation","args":{"request":{"schemaVersion":1}}})", R"({"ok":null})"},
      {R"({"command":"take_reminder_activation","args":{"request":{"schemaVersion":2}}})",
       R"({"err":{"code":"INVALID_INPUT"}})"},
      {R"({"command":"take_reminder_activation","args":{"request":{"schemaVersion":"1"}}})",
       R"({"err":{"code":"INVALID_INPUT"}})"},
      {R"({"command":"take_reminder_activation","args":{"request":{"schemaVersion":1.0}}})",
       R"({"err":{"code":"INVALID_INPUT"}})"},
      {R"({"command":"take_reminder_activation","args":{"request":null}})", R"({"err":{"code":"INVALID_INPUT"}})"},
      {R"({"command":"take_reminder_activation","args":{"request":[1]}})", R"({"err":{"code":"INVALID_INPUT"}})"},
      {R"({"command":"take_reminder_activation","args":{"request":{"schemaVersion":1,"x":0}}})",
       R"({"err":{"code":"INVALID_INPUT"}})"},
  });
}

TEST(CommandContract, ADeeplyNestedRequestIsRefusedAndTheNextCommandServed) {
  HarnessProcess harness;
  // A million levels would exhaust the stack of a reader that recurses once per level. If the
  // harness died of it, read_line() would throw instead of returning an answer.
  const std::string deep(1'000'000, '[');
  const std::string line = R"({"command":"storage_load","args":{"request":)" + deep + std::string(1'000'000, ']') + "}}";
  EXPECT_EQ(harness.call(line), R"({"err":{"code":"INVALID_INPUT"}})");
  // 65 levels below the request: within what the message reader builds, refused by the gate.
  const std::string nested = std::string(65, '[') + std::string(65, ']');
  EXPECT_EQ(harness.call(R"({"command":"storage_load","args":{"request":{"schemaVersion":1,"workspaceId":)" +
                         nested + "}}}"),
            R"({"err":{"code":"INVALID_INPUT"}})");
  // A valid request to the same process shows that it survived; the generation is 0 because
  // nothing was committed in this fresh data directory.
  EXPECT_EQ(harness.call(R"({"command":"storage_generation","args":{"request":{"schemaVersion":1,"workspaceId":"guest"}}})"),
            R"({"ok":{"schemaVersion":1,"generation":0}})");
}

TEST(CommandContract, LongWhiteSpaceAroundTheNameOfAnUnreadableMessageIsServedAndSoIsTheNext) {
  HarnessProcess harness;
  const std::string spaces(2 * 1024 * 1024, ' ');
  // The repeated key "a" makes the arguments unreadable, yet the command name must still be found:
  // the expected answer is INVALID_INPUT, not "not found".
  const std::string duplicate = R"(,"args":{"a":1,"a":2}})";
  // The two megabytes of spaces stand before the "command" key here and between its colon and the
  // value in the next call, so both gaps are crossed.
  EXPECT_EQ(harness.call("{" + spaces + R"("command":"storage_load")" + duplicate), R"({"err":{"code":"INVALID_INPUT"}})");
  EXPECT_EQ(harness.call(R"({"command":)" + spaces + R"("storage_load")" + duplicate), R"({"err":{"code":"INVALID_INPUT"}})");
  // The arguments are left out altogether, which this command accepts.
  EXPECT_EQ(harness.call(R"({"command":"native_capabilities"})"), kCapabilities);
}

TEST(CommandContract, AMessageOfAHundredMegabytesIsRefusedUnreadAndTheNextServed) {
  HarnessProcess harness;
  // Ends inside an open string; the next line fills it with a hundred million characters and
  // closes it, so the message is well formed and only its size is unusual.
  const std::string head = R"({"command":"storage_commit","args":{"request":")";
  EXPECT_EQ(harness.call(head + std::string(100 * 1000 * 1000, 'a') + "\"}}"), R"({"err":{"code":"INVALID_INPUT"}})");
  // Generation 0 also shows that the refused commit stored nothing.
  EXPECT_EQ(harness.call(R"({"command":"storage_generation","args":{"request":{"schemaVersion":1,"workspaceId":"guest"}}})"),
            R"({"ok":{"schemaVersion":1,"generation":0}})");
}

TEST(CommandContract, ArgumentsThatCannotBeReadAreInvalidInputButCapabilitiesStillAnswer) {
  HarnessProcess harness;
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  const std::string invalid = R"({"err":{"code":"INVALID_INPUT"}})";
  // A repeated key is refused even when both values are equal, as with the action and the url. The
  // name is judged before the arguments, so an unknown command is still reported as not found, and
  // the capabilities answer because they do not need their arguments.
  expect_answers(harness, {
      {R"({"command":"native_capabilities","args":{"a":1,"a":2}})", kCapabilities},
      {R"({"command":"storage_load","args":{"request":{"schemaVersion":1,"workspaceId":"guest","workspaceId":"x"}}})",
       invalid},
      {R"({"command":"take_reminder_activation","args":{"request":{"schemaVersion":1,"schemaVersion":1}}})", invalid},
      {R"({"command":"android_update","args":{"action":"check","action":"check"}})", invalid},
      {R"({"command":"open_external","args":{"url":"https://example.com/","url":"https://example.com/"}})", invalid},
      {R"({"command":"not_a_command","args":{"a":1,"a":2}})", R"({"err":"Command not_a_command not found"})"},
  });
  EXPECT_EQ(harness.call(R"({"command":"native_capabilities","args":{"x":)" + deep + "}}"), kCapabilities);
  // The action alone would give PLATFORM_UNAVAILABLE; the deep value beside it spoils the
  // arguments as a whole.
  EXPECT_EQ(harness.call(R"({"command":"android_update","args":{"action":"check","x":)" + deep + "}}"), invalid);
  EXPECT_EQ(harness.call(R"({"command":"storage_commit","args":{"request":)" + deep + "}}"), invalid);
}

// Uses exchange() rather than call(), because an event is written before the answer and its
// presence or absence is what is checked.
TEST(CommandContract, ASecondStartHandsOverItsArguments) {
  HarnessProcess harness;
  // Without a reminder URL nothing is stored and no event is raised.
  EXPECT_EQ(harness.exchange(R"({"secondInstance":["tessavorin"]})"), std::vector<std::string>{R"({"ok":null})"});
  // The flag alone is not enough: "x" is no reminder URL, so no event is raised.
  EXPECT_EQ(harness.exchange(R"({"secondInstance":["tessavorin","--reminder-url","x"]})"),
            std::vector<std::string>{R"({"ok":null})"});
  // The accepted form has three parts after open/: 64 characters, a number and a UUID.
  const std::string url = "tessavorin-reminder://open/" + std::string(64, 'a') + "/3/0f8fad5b-d9cb-469f-a165-70867728950e";
  EXPECT_EQ(harness.exchange(R"({"secondInstance":["tessavorin","--reminder-url",")" + url + "\"]}"),
            (std::vector<std::string>{R"({"event":"tessavorin-reminder-activation","payload":null})", R"({"ok":null})"}));
  // The same URL followed by one more argument raises no event, so the argument list has to match
  // as a whole.
  EXPECT_EQ(harness.exchange(R"({"secondInstance":["tessavorin","--reminder-url",")" + url + "\",\"more\"]}"),
            std::vector<std::string>{R"({"ok":null})"});
  // The journal names no workspace yet: the activation is taken and answered null.
  EXPECT_EQ(harness.call(R"({"command":"take_reminder_activation","args":{"request":{"schemaVersion":1}}})"),
            R"({"ok":null})");
}

}  // namespace
}  // namespace tessavorin::contract
