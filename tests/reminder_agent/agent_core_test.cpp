// The delivery agent's core: the delivery plan, toast texts, body markup, open commands and the
// queue in the notification file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "reminder_agent/agent_queue.h"
#include "reminder_agent/body_markup.h"
#include "reminder_agent/delivery_plan.h"
#include "reminder_agent/open_command.h"
#include "reminder_agent/toast_text.h"
#include "reminder_content/toast_content.h"
#include "windows_api/file_notifications.h"
#include "windows_api/toast_notifier.h"

namespace tessavorin::reminder_agent {
namespace {

namespace fs = std::filesystem;

// DateTime counts intervals of 100 ns since 1601. kNow is therefore 13'400'000'000 s after 1601,
// or Unix time 1'755'526'400, which falls in August 2025.
constexpr DateTime kSecond = kIntervalsPerSecond;
constexpr DateTime kNow = 134'000'000'000'000'000;

TEST(DeliveryPlan, SortsDueDropsTheVeryLateAndWakesAtTheEarliestLater) {
  // The rows sit on both sides of each limit. Row 3 is late by exactly the cutoff and still due,
  // row 4 is one interval later and expired. Row 2 is due at this very moment, and row 6, one
  // interval ahead, has to wait. Row 7 holds the smallest possible time, where a plain now minus
  // delivery would overflow.
  const DeliveryPlan plan = plan_delivery(
      {{1, kNow + 60 * kSecond}, {2, kNow}, {3, kNow - kOverdueCutoff}, {4, kNow - kOverdueCutoff - 1},
       {5, kNow - 10 * kSecond}, {6, kNow + 1}, {7, INT64_MIN}},
      kNow);
  // Due rows come out by delivery time, not by input order: 3 is a whole cutoff late, 5 ten
  // seconds, 2 not at all.
  EXPECT_EQ(plan.due, (std::vector<std::int64_t>{3, 5, 2}));
  EXPECT_EQ(plan.expired, (std::vector<std::int64_t>{7, 4}));
  EXPECT_EQ(plan.next_wake, kNow + 1);
}

TEST(DeliveryPlan, NothingScheduledMeansNoWake) {
  EXPECT_EQ(plan_delivery({}, kNow), DeliveryPlan{});
}

TEST(ToastText, ReadsTheLaunchTargetTitleAndBodyOfTheHostsToasts) {
  // Title and body hold &, <, > and both kinds of quotes, so the texts only come back equal if the
  // builder escapes them and the reader undoes it.
  const platform_contract::Item item{"i", "0f8fad5b-d9cb-469f-a165-70867728950e", "", "开会 & <议程>", "第二行 \"引号\" 'x'"};
  const auto text = read_toast_text(windows_reminders::build_reminder_toast_xml("guest", 7, item));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->title, item.title);
  EXPECT_EQ(text->body, item.body);
  EXPECT_TRUE(text->launch.starts_with("tessavorin-reminder://open/"));
  // The 7 is the revision passed to the builder. The part before it, which is derived from the
  // workspace, is left unchecked here.
  EXPECT_TRUE(text->launch.ends_with("/7/0f8fad5b-d9cb-469f-a165-70867728950e"));
}

TEST(ToastText, RefusesWhatIsNoToast) {
  // In order: no document, an unclosed root, a wrong root, an end tag that doesn't match, and bare
  // text.
  for (const char* xml : {"", "<toast>", "<other launch=\"x\"/>", "<toast></other>", "text"}) {
    EXPECT_FALSE(read_toast_text(xml)) << xml;
  }
  // A bare root is still a toast: the answer is present with empty fields, which differs from the
  // missing answer above.
  EXPECT_EQ(read_toast_text("<toast/>"), ToastText{});
}

TEST(BodyMarkup, EscapesOnlyTheMarkupCharacters) {
  EXPECT_EQ(escape_body_markup("a<b>&c \"d\" '中'"), "a&lt;b&gt;&amp;c \"d\" '中'");
  // The input counts as plain text, so an entity already in it is escaped once more and shows up
  // literally.
  EXPECT_EQ(escape_body_markup("&amp;"), "&amp;amp;");
}

TEST(OpenCommand, SplitsTheRegisteredCommandAndPutsTheUrlForPercentOne) {
  struct Case {
    const char* command;
    // No value means that the command yields no program to start: it is blank, its program name is
    // empty, or a quote is left open.
    std::optional<std::vector<std::string>> arguments;
  };
  const std::string url = "tessavorin-reminder://open/a/1/b";
  // Quotes group words and may yield an empty argument, and spaces and tabs separate. Shell
  // characters such as $( and ; stay literal because no shell is involved. %1 is replaced inside a
  // word too, while %2 stays as it is.
  const Case cases[] = {
      {"\"/opt/Tessa vorin/tessavorin\" --reminder-url \"%1\"",
       std::vector<std::string>{"/opt/Tessa vorin/tessavorin", "--reminder-url", url}},
      {"/usr/bin/t  %1\t x", std::vector<std::string>{"/usr/bin/t", url, "x"}},
      {"/t \"$(rm -rf ~)\" ;|&", std::vector<std::string>{"/t", "$(rm -rf ~)", ";|&"}},
      {"/t \"\"", std::vector<std::string>{"/t", ""}},
      {"/t pre%1post%2", std::vector<std::string>{"/t", "pre" + url + "post%2"}},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"\"\" x", std::nullopt},
      {"\"/t --reminder-url %1", std::nullopt},
  };
  for (const Case& test : cases) EXPECT_EQ(open_command_arguments(test.command, url), test.arguments) << test.command;
}

class AgentQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so it needs a buffer it may change.
    std::string pattern = "/tmp/tessavorin-agent-queue-XXXXXX";
    folder_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Schedules a toast through the host's own notifier.
  void schedule(const std::string& tag, DateTime delivery) {
    windows_api::FileNotificationPlatform platform(folder_);
    auto notifier = platform.create_toast_notifier_with_id(windows_api::kApplicationId);
    auto document = platform.create_xml_document();
    // The tag goes into the XML unescaped, so callers have to pass one without markup characters.
    ASSERT_TRUE((*document)->load_xml("<toast launch=\"u\"><visual><binding><text>" + tag + "</text></binding></visual></toast>"));
    auto toast = platform.create_scheduled_toast_notification(**document, delivery);
    ASSERT_TRUE((*toast)->set_id(tag) && (*toast)->set_tag(tag) && (*toast)->set_group("g"));
    ASSERT_TRUE((*notifier)->add_to_schedule(**toast));
    ASSERT_TRUE((*notifier)->commit());
  }

  fs::path folder_;
};

TEST_F(AgentQueueTest, NoFileNoQueue) { EXPECT_FALSE(AgentQueue::open(folder_)); }

TEST_F(AgentQueueTest, ADeliveryMovesTheRowIntoTheHistoryUntilTheHostOrTheAgentRemovesIt) {
  schedule("a", kNow);
  schedule("b", kNow + kSecond);
  auto queue = AgentQueue::open(folder_);
  ASSERT_TRUE(queue);
  EXPECT_EQ(queue->shown()->size(), 0u);
  const auto scheduled = queue->scheduled();
  ASSERT_EQ(scheduled->size(), 2u);
  EXPECT_EQ(read_toast_text(scheduled->front().content)->title, "a");

  EXPECT_EQ(queue->record_delivery(scheduled->front().seq, 41, "bus/:1.5"), true);
  EXPECT_EQ(queue->record_delivery(scheduled->front().seq, 42, "bus/:1.5"), false);  // moved already
  ASSERT_EQ(queue->scheduled()->size(), 1u);
  auto shown = queue->shown();
  ASSERT_EQ(shown->size(), 1u);
  // The refused second delivery must not have replaced 41 with 42.
  EXPECT_EQ(shown->front().notification_id, 41u);
  EXPECT_EQ(shown->front().server, "bus/:1.5");
  EXPECT_FALSE(shown->front().cleared);
  EXPECT_EQ(read_toast_text(*queue->history_content(shown->front().history_seq))->title, "a");

  // The host removes the delivered toast from its history: the notification is cleared.
  {
    windows_api::FileNotificationPlatform platform(folder_);
    ASSERT_TRUE((*platform.history())->remove_grouped_tag_with_id("a", "g", windows_api::kApplicationId));
  }
  // Asked afresh, since the earlier list was read before the removal. The row stays, marked as
  // cleared, until forget_shown takes it away, so its notification id can still be looked up.
  EXPECT_TRUE(queue->shown()->front().cleared);
  EXPECT_TRUE(queue->forget_shown(shown->front().history_seq));
  // The history is empty by now, but toast b is still scheduled.
  EXPECT_EQ(queue->anything_left(), true);
  EXPECT_TRUE(queue->drop_scheduled({queue->scheduled()->front().seq}));
  EXPECT_EQ(queue->anything_left(), false);
}

}  // namespace
}  // namespace tessavorin::reminder_agent
