// Limits of the gate at their boundaries: each limit passes, the limit plus one fails.
#include <string>

#include <gtest/gtest.h>

#include "canonical/canonical_json.h"
#include "json_fixture.h"
#include "platform_contract/platform_request_gate.h"

namespace tessavorin::platform_contract {
namespace {

constexpr std::int64_t kNow = 1767225600;  // 2026-01-01T00:00:00Z
// Later than kNow, so no item is refused for being due already.
const std::string kFireAt = "2026-06-01T08:30:00Z";
const std::string kHan = "\xE4\xB8\xAD";          // U+4E2D, three bytes
const std::string kEmoji = "\xF0\x9F\x98\x80";    // U+1F600, four bytes

std::string repeat(const std::string& unit, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += unit;
  return text;
}

// Every item belongs to the record "rec"; only the id has to differ within a plan.
nlohmann::json item(const std::string& id, const std::string& title = "t", const std::string& body = "") {
  return {{"id", id}, {"recordId", "rec"}, {"fireAt", kFireAt}, {"title", title}, {"body", body}};
}

nlohmann::json plan(nlohmann::json items) {
  return {{"schemaVersion", 1}, {"workspaceId", "guest"}, {"expectedRevision", 0}, {"items", std::move(items)}};
}

// Reduces the outcome to yes or no. The reason for a refusal is lost, so each refused request is
// paired with an accepted one that differs only in the limit under test.
bool passes(std::string_view command, nlohmann::json request) {
  return parse_platform_request(command, std::move(request), kNow).has_value();
}

// Measured without a cap, since texts over the limit have to be measured as well.
std::size_t canonical_size(const nlohmann::json& value) {
  return canonical::canonical_json_string(value, canonical::kNoCap)->size();
}

TEST(PlatformRequestLimits, PlanItems) {
  nlohmann::json items = nlohmann::json::array();
  for (int i = 0; i < 256; ++i) items.push_back(item("r" + std::to_string(i)));
  EXPECT_TRUE(passes("reminders_reconcile", plan(items)));
  // The ids r0 to r255 make 256 items; this one is the 257th.
  items.push_back(item("r256"));
  EXPECT_FALSE(passes("reminders_reconcile", plan(items)));
}

TEST(PlatformRequestLimits, TitleAndBodyCountCodePoints) {
  // 120 of these characters are 360 bytes and pass, so bytes are not what is counted.
  EXPECT_TRUE(passes("reminders_reconcile", plan({item("r", repeat(kHan, 120))})));
  EXPECT_FALSE(passes("reminders_reconcile", plan({item("r", repeat(kHan, 121))})));
  // 300 emoji are 1200 bytes and 600 UTF-16 units and still pass, while 301 plain letters fail:
  // only code points count.
  EXPECT_TRUE(passes("reminders_reconcile", plan({item("r", "t", repeat(kEmoji, 300))})));
  EXPECT_FALSE(passes("reminders_reconcile", plan({item("r", "t", repeat("b", 301))})));
}

TEST(PlatformRequestLimits, RecordGenerations) {
  nlohmann::json generations = nlohmann::json::object();
  for (int i = 0; i < 256; ++i) generations["rec" + std::to_string(i)] = std::string(64, 'a');
  // "rec", the record of the plan's one item, is the 257th name. Erasing "rec255" brings the count
  // back to 256, and adding it again below goes one over.
  generations["rec"] = std::string(64, 'b');
  generations.erase("rec255");
  nlohmann::json request = plan({item("r")});
  request["recordGenerations"] = generations;
  EXPECT_TRUE(passes("reminders_reconcile", request));
  request["recordGenerations"]["rec255"] = std::string(64, 'a');
  EXPECT_FALSE(passes("reminders_reconcile", request));
}

TEST(PlatformRequestLimits, CancelIds) {
  nlohmann::json ids = nlohmann::json::array();
  for (int i = 0; i < 256; ++i) ids.push_back("r" + std::to_string(i));
  nlohmann::json request = {{"schemaVersion", 1}, {"workspaceId", "guest"}, {"expectedRevision", 0}, {"ids", ids}};
  EXPECT_TRUE(passes("reminders_cancel", request));
  request["ids"].push_back("r256");
  EXPECT_FALSE(passes("reminders_cancel", request));
}

// Text of exactly `bytes` bytes in at most `limit` code points: four-byte characters, then one
// character of the remaining one to three bytes. Precondition: bytes <= 4 * limit.
std::string fill_text(std::size_t bytes, std::size_t limit) {
  // 7 bytes within a limit of 2 become one emoji and the three-byte character, which is exactly 2
  // code points.
  EXPECT_LE(bytes, 4 * limit);
  // Indexed by the number of bytes left over, 0 to 3; each entry is that many bytes long.
  static const std::string kTail[] = {"", "a", "\xC3\xA9", kHan};
  return repeat(kEmoji, bytes / 4) + kTail[bytes % 4];
}

// Moves `bytes` into the given members of `object`, each up to its limit of code points.
void fill_members(nlohmann::json& object, std::size_t bytes,
                  std::initializer_list<std::pair<const char*, std::size_t>> members) {
  // The members are filled in the order given. With limits of 200 and 80, 1000 bytes become 800 in
  // the first and 200 in the second.
  for (const auto& [name, limit] : members) {
    const std::size_t share = std::min(bytes, 4 * limit);
    object[name] = fill_text(share, limit);
    bytes -= share;
  }
  // A remainder means that the members together cannot hold the bytes, and the request would come
  // out too small.
  EXPECT_EQ(bytes, 0u);
}

// The `list` of `whole` holds full(0), full(1), ... and then `last`, as many full ones as keep
// the whole within `size`; then `fill` makes `last` take up exactly the rest.
template <class Full, class Fill>
nlohmann::json fill_to_size(nlohmann::json whole, const nlohmann::json::json_pointer& list, Full full,
                            const nlohmann::json& last, std::size_t size, Fill fill) {
  // Starts with `last` alone. The whole must fit within `size` in this state, because the room
  // left is computed below as an unsigned difference.
  whole[list] = nlohmann::json::array({last});
  while (true) {
    // Inserted before `last`, which stays at the end. The size less one is the number of full
    // items so far, so full() gets 0, 1, 2 and so on.
    whole[list].insert(whole[list].end() - 1, full(whole[list].size() - 1));
    if (canonical_size(whole) > size) break;
  }
  // The loop ends with one full item too many, and that is the one just before `last`.
  whole[list].erase(whole[list].size() - 2);
  // The rest is smaller than one full item with its comma, so `fill` needs room for that much.
  // Each byte it adds must add one byte to the canonical text, which holds for characters that
  // need no escape.
  fill(whole[list].back(), size - canonical_size(whole));
  return whole;
}

nlohmann::json plan_of_size(std::size_t size) {
  // The number goes into the id, which keeps the ids of the plan distinct.
  const auto full = [](std::size_t n) { return item("r" + std::to_string(n), "t", repeat(kEmoji, 300)); };
  return fill_to_size(plan(nlohmann::json::array()), "/items"_json_pointer, full, item("last", "t", ""), size,
                      [](nlohmann::json& last, std::size_t bytes) {
                        // The body takes up to 1200 bytes. A full item is larger than that because
                        // of its member names, so the rest may exceed the body and then goes into
                        // the title: "t" and up to 119 more code points, 120 in all.
                        const std::size_t body_bytes = std::min<std::size_t>(bytes, 4 * 300);
                        last["body"] = fill_text(body_bytes, 300);
                        last["title"] = "t" + fill_text(bytes - body_bytes, 119);
                      });
}

// A valid request of `command` whose canonical text is exactly `cap` bytes passes; one byte more fails.
template <class OfSize>
void expect_cap(std::string_view command, OfSize of_size, std::size_t cap) {
  const nlohmann::json at_cap = of_size(cap);
  // The sizes are asserted first; otherwise a slip in the construction could pass for a result
  // about the cap.
  ASSERT_EQ(canonical_size(at_cap), cap);
  EXPECT_TRUE(passes(command, at_cap));
  const nlohmann::json over_cap = of_size(cap + 1);
  ASSERT_EQ(canonical_size(over_cap), cap + 1);
  EXPECT_FALSE(passes(command, over_cap));
}

TEST(PlatformRequestLimits, CapOfThePlatformCommands) {
  expect_cap("reminders_reconcile", plan_of_size, kPlatformRequestCapBytes);
}

nlohmann::json snapshot_of_size(std::size_t size) {
  const nlohmann::json snapshot = testing::read_json_fixture("platform-widget-snapshot.json");
  // Copies of the fixture's first item, with key and title filled to 800 and 320 bytes. Unlike
  // plan items they may all be alike.
  nlohmann::json full = snapshot["items"][0];
  full["key"] = repeat(kEmoji, 200);
  full["title"] = repeat(kEmoji, 80);
  nlohmann::json last = snapshot["items"][0];
  // Emptied so that all five can be filled from zero; together they hold 4 * 392 = 1568 bytes.
  for (const char* member : {"key", "title", "time", "range", "dateLabel"}) last[member] = "";
  const auto copy = [&](std::size_t) { return full; };
  return fill_to_size(snapshot, "/items"_json_pointer, copy, last, size, [](nlohmann::json& item, std::size_t bytes) {
    fill_members(item, bytes, {{"key", 200}, {"title", 80}, {"time", 24}, {"range", 48}, {"dateLabel", 40}});
  });
}

TEST(PlatformRequestLimits, CapOfWidgetPublish) {
  expect_cap("widget_publish", snapshot_of_size, kWidgetPublishCapBytes);
  // A snapshot between the two caps passes.
  EXPECT_TRUE(passes("widget_publish", snapshot_of_size(kPlatformRequestCapBytes + 1)));
}

TEST(PlatformRequestLimits, DeepNestingIsRefusedWithoutRecursingThroughIt) {
  nlohmann::json deep = nlohmann::json::array();
  // Built from the inside out by moving. A copy at each level would walk through the whole value
  // again.
  for (int level = 0; level < 100000; ++level) deep = nlohmann::json::array({std::move(deep)});
  // The test also fails if the process runs out of stack, which is what a recursive walk through
  // 100000 levels risks.
  EXPECT_FALSE(passes("native_request_notification_permission", {{"schemaVersion", 1}, {"x", std::move(deep)}}));
}

}  // namespace
}  // namespace tessavorin::platform_contract
