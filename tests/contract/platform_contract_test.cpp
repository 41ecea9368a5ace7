// The platform commands through the dispatcher: every request of the shared table is checked
// by the gate before any handler runs, and what passes reaches the session vault (here without
// a session bus, so without a keyring) or the (still unavailable) reminder handler.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "harness_process.h"

namespace tessavorin::contract {
namespace {

nlohmann::json read_fixture(const char* name) {
  std::ifstream in(std::string(TESSAVORIN_FIXTURES_DIR) + "/" + name);
  return nlohmann::json::parse(in);
}

// What a request that passes the gate is answered while the handlers' facilities are absent.
// With a keyring, tests/keyring checks the session commands' answers.
std::string answer_when_unavailable(const std::string& command) {
  if (command.starts_with("session_")) return R"({"err":{"code":"PLATFORM_OPERATION_FAILED"}})";
  if (command == "reminders_reconcile" || command == "reminders_cancel" || command == "widget_publish") {
    return R"({"err":{"code":"PLATFORM_UNAVAILABLE"}})";
  }
  if (command == "widget_take_activation") return R"({"ok":null})";
  if (command == "native_request_notification_permission") return R"({"ok":{"permission":"unavailable"}})";
  return {};  // reminders_status: a reply, checked by its kind only
}

TEST(PlatformContract, EveryRequestOfTheTablePassesTheGateFirst) {
  const nlohmann::json table = read_fixture("platform-requests.json");
  // One harness per clock reading: most cases share the table's, some give their own.
  std::map<long long, std::unique_ptr<HarnessProcess>> harnesses;
  const std::set<std::string> commands = {"session_read", "session_write", "session_delete", "reminders_status",
                                          "reminders_reconcile", "reminders_cancel",
                                          "native_request_notification_permission", "widget_publish",
                                          "widget_take_activation"};
  int checked = 0;
  for (const auto& c : table["cases"]) {
    const std::string command = c["command"];
    if (!commands.count(command)) continue;
    const std::string line = nlohmann::json({{"command", command}, {"args", {{"request", c["request"]}}}}).dump();
    const long long now = (c.contains("now") ? c["now"] : table["now"]).get<long long>();
    auto& harness = harnesses[now];
    if (!harness) harness = std::make_unique<HarnessProcess>(std::string(), now);
    const std::string answer = harness->call(line);
    if (c.contains("error")) {
      EXPECT_EQ(answer, nlohmann::json({{"err", c["error"]}}).dump()) << c["name"];
    } else if (const std::string expected = answer_when_unavailable(command); !expected.empty()) {
      EXPECT_EQ(answer, expected) << c["name"];
    } else {
      EXPECT_TRUE(answer.starts_with(R"({"ok":{)")) << c["name"] << ": " << answer;
    }
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

TEST(PlatformContract, WidgetSnapshotsAreCheckedThenUnavailable) {
  HarnessProcess harness({}, read_fixture("platform-requests.json")["now"].get<long long>());
  nlohmann::json snapshot = read_fixture("platform-widget-snapshot.json");
  if (snapshot.contains("snapshot")) snapshot = snapshot["snapshot"];
  const auto publish = [&](const nlohmann::json& request) {
    return harness.call(nlohmann::json({{"command", "widget_publish"}, {"args", {{"request", request}}}}).dump());
  };
  EXPECT_EQ(publish(snapshot), R"({"err":{"code":"PLATFORM_UNAVAILABLE"}})");
  nlohmann::json extra = snapshot;
  extra["unexpected"] = 1;
  EXPECT_EQ(publish(extra), R"({"err":{"code":"INVALID_INPUT"}})");
  EXPECT_EQ(publish(nlohmann::json::object()), R"({"err":{"code":"INVALID_INPUT"}})");
}

}  // namespace
}  // namespace tessavorin::contract
