/*
 * Exercises turning reminder items into scheduled toasts and emptying that schedule, with an
 * in-memory platform in place of the system's notification service. A fixture test starts from an
 * opened notifier handle, calls a scheduling or clearing function, then checks the result or the
 * platform's lists. Failures are armed through fail_at before the call, which pins the error each
 * step answers and what it leaves behind. Parsing of fire times into delivery times is tested
 * apart, without the fixture.
 */
#include "windows_api/toast_schedule.h"

#include <gtest/gtest.h>

#include "reminder_content/reminder_hash.h"
#include "reminder_content/toast_content.h"
#include "windows_api/memory_notifications.h"

namespace tessavorin::windows_api {
namespace {

using platform_contract::Item;
using platform_contract::PlatformError;

// The default fire time is the same instant as the fixture's clock, 135,379,296,000,000,000 ticks.
Item item(const char* id, std::string fire_at = "2030-01-01T00:00:00Z") {
  return Item{id, "0f8fad5b-d9cb-469f-a165-70867728950e", std::move(fire_at), "title", ""};
}

class ToastScheduleTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can dereference handle_
  // without checking it. Opening may log calls of its own; clearing them lets a test assert on its
  // own calls alone.
  void SetUp() override {
    auto opened = open_toast_notifier(platform_, clock_, first_use_);
    ASSERT_TRUE(opened);
    handle_.emplace(std::move(*opened));
    platform_.calls.clear();
  }

  MemoryNotificationPlatform platform_;
  FixedClock clock_{135'379'296'000'000'000};
  FirstUseToastState first_use_;
  std::optional<ToastNotifierHandle> handle_;
};

struct FireAtCase {
  std::string fire_at;
  DateTime expected;
};

class DeliveryTime : public ::testing::TestWithParam<FireAtCase> {};

TEST_P(DeliveryTime, FromFireAt) { EXPECT_EQ(*delivery_time_of(GetParam().fire_at), GetParam().expected); }

// DateTime counts 100-nanosecond ticks from 1601, which lies 11,644,473,600 seconds before the
// Unix epoch. So of(0) is 116,444,736,000,000,000, the first vector below.
constexpr DateTime of(std::int64_t unix_seconds) { return (unix_seconds + 11'644'473'600) * 10'000'000; }

INSTANTIATE_TEST_SUITE_P(Vectors, DeliveryTime,
                         ::testing::Values(FireAtCase{"1970-01-01T00:00:00Z", 116'444'736'000'000'000},
                                           FireAtCase{"2030-01-01T00:00:00Z", 135'379'296'000'000'000},
                                           FireAtCase{"2030-01-01T09:30:00+08:00", of(1'893'456'000 + 5'400)},
                                           FireAtCase{"2030-01-01T00:30:00+01:00", of(1'893'456'000 - 1'800)},
                                           FireAtCase{"2030-01-01T00:00:00.999Z", 135'379'296'000'000'000}));

TEST(DeliveryTimeRefusal, NotADateTime) {
  EXPECT_EQ(delivery_time_of("2030-01-01").error(), PlatformError::invalid_input());
}

// Two items under the same "w" share a group, the first 16 hex digits of its hash, but get
// different ids. The id doubles as the tag.
TEST_F(ToastScheduleTest, ScheduledToastCarriesContentTimeIdTagAndGroup) {
  ASSERT_TRUE(schedule_reminder_toast(*handle_, "w", 5, item("a")));
  ASSERT_TRUE(schedule_reminder_toast(*handle_, "w", 5, item("b")));
  ASSERT_EQ(platform_.scheduled.size(), 2u);
  const auto& first = platform_.scheduled[0];
  EXPECT_EQ(first.xml, windows_reminders::build_reminder_toast_xml("w", 5, item("a")));
  EXPECT_EQ(first.delivery_time, 135'379'296'000'000'000);
  EXPECT_EQ(first.id, windows_reminders::reminder_tag("w", item("a")));
  EXPECT_EQ(first.tag, first.id);
  EXPECT_EQ(first.group, windows_reminders::sha256_hex("w").substr(0, 16));
  EXPECT_NE(platform_.scheduled[1].id, first.id);
  EXPECT_EQ(platform_.scheduled[1].group, first.group);
}

struct ScheduleFailure {
  ApiStep step;
  const char* code;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class ScheduleFailures : public ToastScheduleTest, public ::testing::WithParamInterface<ScheduleFailure> {};

// Whichever step fails, the schedule stays empty. LoadXml alone answers INVALID_INPUT, since a
// refused document points at the content and not at the platform.
TEST_P(ScheduleFailures, AddNothingAndAnswerTheirCode) {
  platform_.fail_at(GetParam().step);
  const auto result = schedule_reminder_toast(*handle_, "w", 1, item("a"));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code(), GetParam().code);
  EXPECT_TRUE(platform_.scheduled.empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, ScheduleFailures,
                         ::testing::Values(ScheduleFailure{ApiStep::CreateXmlDocument, "PLATFORM_OPERATION_FAILED"},
                                           ScheduleFailure{ApiStep::LoadXml, "INVALID_INPUT"},
                                           ScheduleFailure{ApiStep::CreateScheduledToast, "PLATFORM_OPERATION_FAILED"},
                                           ScheduleFailure{ApiStep::SetId, "PLATFORM_OPERATION_FAILED"},
                                           ScheduleFailure{ApiStep::SetScheduledTag, "PLATFORM_OPERATION_FAILED"},
                                           ScheduleFailure{ApiStep::SetScheduledGroup, "PLATFORM_OPERATION_FAILED"},
                                           ScheduleFailure{ApiStep::AddToSchedule, "PLATFORM_OPERATION_FAILED"}));

// The item has a bad fire time in both calls, so the error tells which problem was met first: the
// document failure hides the bad time, and the bad time hides the failure armed for creating the
// toast.
TEST_F(ToastScheduleTest, DocumentComesBeforeTheFireTimeAndTheFireTimeBeforeTheToastClass) {
  platform_.fail_at(ApiStep::CreateXmlDocument);
  EXPECT_EQ(schedule_reminder_toast(*handle_, "w", 1, item("a", "bad")).error(), PlatformError::platform_operation_failed());
  platform_.fail_at(ApiStep::CreateScheduledToast);
  EXPECT_EQ(schedule_reminder_toast(*handle_, "w", 1, item("a", "bad")).error(), PlatformError::invalid_input());
}

// Fills the schedule directly, without the code under test, and puts each entry in a group of its
// own so that clearing by a single group would leave some behind.
void schedule_three(MemoryNotificationPlatform& platform) {
  for (const char* id : {"one", "two", "three"}) {
    platform.scheduled.push_back({id, id, std::string("group-") + id, 0, "", platform.next_serial++});
  }
}

TEST_F(ToastScheduleTest, ClearRemovesEveryGroupAndLeavesTheHistory) {
  schedule_three(platform_);
  platform_.centre.push_back({"t", "g", "<toast/>", false, 0});
  ASSERT_TRUE(clear_scheduled_toasts(*handle_));
  EXPECT_TRUE(platform_.scheduled.empty());
  EXPECT_EQ(platform_.centre.size(), 1u);
}

TEST_F(ToastScheduleTest, ClearOfAnEmptySchedule) {
  ASSERT_TRUE(clear_scheduled_toasts(*handle_));
  EXPECT_TRUE(platform_.calls.empty());
}

// Clearing stops at the first failed removal and does not restore what is already gone: "one" is
// removed, "two" fails, "three" is not tried.
TEST_F(ToastScheduleTest, SecondRemovalFails) {
  schedule_three(platform_);
  platform_.fail_at(ApiStep::RemoveFromSchedule, 2);
  EXPECT_EQ(clear_scheduled_toasts(*handle_).error(), PlatformError::platform_operation_failed());
  ASSERT_EQ(platform_.scheduled.size(), 2u);
  EXPECT_EQ(platform_.scheduled[0].id, "two");
  EXPECT_EQ(platform_.scheduled[1].id, "three");
}

// Removals report success here but leave the entries in place, so clearing has to look at the
// schedule again before it can claim success.
TEST_F(ToastScheduleTest, ScheduleNotEmptyAfterwardsFails) {
  schedule_three(platform_);
  platform_.removals_take_effect = false;
  EXPECT_EQ(clear_scheduled_toasts(*handle_).error(), PlatformError::platform_operation_failed());
}

TEST_F(ToastScheduleTest, ClearFailures) {
  schedule_three(platform_);
  platform_.fail_at(ApiStep::First);
  EXPECT_EQ(clear_scheduled_toasts(*handle_).error(), PlatformError::platform_operation_failed());
  EXPECT_EQ(platform_.scheduled.size(), 3u);
  // Size is read after the removals: the call fails, yet the schedule is already empty. The First
  // failure above came before any removal and left all three.
  platform_.fail_at(ApiStep::Size);
  EXPECT_EQ(clear_scheduled_toasts(*handle_).error(), PlatformError::platform_operation_failed());
  EXPECT_TRUE(platform_.scheduled.empty());
}

TEST_F(ToastScheduleTest, ClearHistory) {
  platform_.centre.push_back({"t", "g", "<toast/>", false, 0});
  ASSERT_TRUE(clear_notification_history(platform_));
  EXPECT_TRUE(platform_.centre.empty());
  platform_.fail_at(ApiStep::ClearWithId);
  EXPECT_EQ(clear_notification_history(platform_).error(), PlatformError::platform_operation_failed());
}

}  // namespace
}  // namespace tessavorin::windows_api
