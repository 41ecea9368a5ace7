/*
 * Checks that both widget commands validate a request before answering it: a faulty one gives
 * INVALID_INPUT, a valid publish PLATFORM_UNAVAILABLE and a valid take null.
 */
#include "platform/widget_commands.h"

#include <gtest/gtest.h>

#include "platform_contract/json_fixture.h"

namespace tessavorin::platform {
namespace {

using nlohmann::json;

std::string answer(const PlatformOutcome& outcome) {
  return outcome ? outcome->dump() : platform_error_to_json(outcome.error()).dump();
}

TEST(WidgetPublish, AValidSnapshotIsUnavailableAnInvalidOneRefused) {
  const json snapshot = testing::read_json_fixture("platform-widget-snapshot.json");
  EXPECT_EQ(answer(widget_publish(json(snapshot), 0)), R"({"code":"PLATFORM_UNAVAILABLE"})");
  json invalid = snapshot;
  // The only change to the valid snapshot, so the refusal comes from this value.
  invalid["weekStartsOn"] = 2;
  EXPECT_EQ(answer(widget_publish(std::move(invalid), 0)), R"({"code":"INVALID_INPUT"})");
  EXPECT_EQ(answer(widget_publish(json{{"schemaVersion", 1}}, 0)), R"({"code":"INVALID_INPUT"})");
}

TEST(WidgetTakeActivation, ACheckedRequestTakesNothing) {
  EXPECT_EQ(answer(widget_take_activation(json{{"schemaVersion", 1}}, 0)), "null");
  // The array form of {"schemaVersion":1}.
  EXPECT_EQ(answer(widget_take_activation(json::array({1}), 0)), "null");
  EXPECT_EQ(answer(widget_take_activation(json{{"schemaVersion", 2}}, 0)), R"({"code":"INVALID_INPUT"})");
  // An unknown member is refused even beside a correct version.
  EXPECT_EQ(answer(widget_take_activation(json{{"schemaVersion", 1}, {"x", 1}}, 0)), R"({"code":"INVALID_INPUT"})");
}

}  // namespace
}  // namespace tessavorin::platform
