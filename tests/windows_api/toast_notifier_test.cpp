/*
 * Tests opening and closing a toast notifier, the first-use toast, the enabled setting, and the
 * listing and matching of scheduled toasts, all against an in-memory platform. That platform
 * records what was shown and called, and fail_at makes a chosen step fail. An open enters the
 * apartment, shows the first-use toast if first_use_ does not yet mark it as shown, and removes it
 * again. Closing the handle leaves the apartment, so the scope of a handle is part of what several
 * tests check.
 */
#include "windows_api/toast_notifier.h"

#include <gtest/gtest.h>

#include "reminder_content/reminder_hash.h"
#include "windows_api/date_time.h"
#include "windows_api/memory_notifications.h"

namespace tessavorin::platform_contract {
// Stands in the namespace of PlatformError because GoogleTest finds PrintTo by argument-dependent
// lookup; failed comparisons then print the error as JSON.
void PrintTo(const PlatformError& error, std::ostream* out) { *out << platform_error_to_json(error).dump(); }
}  // namespace tessavorin::platform_contract

namespace tessavorin::windows_api {
namespace {

using platform_contract::Item;
using platform_contract::PlatformError;

// 2030-01-01T10:00:00.900Z
constexpr DateTime kTenOClock = (1'893'492'000 + kSecondsFrom1601To1970) * kIntervalsPerSecond + 9'000'000;

class ToastNotifierTest : public ::testing::Test {
 protected:
  // Repeated calls in one test share the platform, the clock and first_use_, so a later open sees
  // what an earlier one left behind.
  PlatformResult<ToastNotifierHandle> open() { return open_toast_notifier(platform_, clock_, first_use_); }

  MemoryNotificationPlatform platform_;
  FixedClock clock_{kTenOClock};
  FirstUseToastState first_use_;
};

TEST(DateTimeVectors, UnixSecondsToWindowsDateTime) {
  EXPECT_EQ(date_time_from_unix_seconds(0), 116'444'736'000'000'000);
  EXPECT_EQ(date_time_from_unix_seconds(1'893'456'000), 135'379'296'000'000'000);  // 2030-01-01T00:00:00Z
  EXPECT_EQ(unix_seconds_from_date_time(116'444'736'000'000'000), 0);
  // One interval before 1970 gives no value rather than a negative or rounded number of seconds.
  EXPECT_EQ(unix_seconds_from_date_time(116'444'736'000'000'000 - 1), std::nullopt);
  // The .900 of kTenOClock is cut off, not rounded up.
  EXPECT_EQ(unix_seconds_from_date_time(kTenOClock), 1'893'492'000);
}

TEST_F(ToastNotifierTest, FirstOpenShowsTheSilentFirstUseToastOnce) {
  {
    auto handle = open();
    ASSERT_TRUE(handle);
    ASSERT_EQ(platform_.shown.size(), 1u);
    const auto& toast = platform_.shown[0];
    EXPECT_EQ(toast.xml, kFirstUseToastXml);
    EXPECT_EQ(kFirstUseToastXml.size(), 182u);
    EXPECT_TRUE(toast.suppress_popup);
    EXPECT_EQ(toast.tag, "tessavorin-init");
    EXPECT_EQ(toast.group, "system");
    // 10:00:00.900 expires at 10:00:15: the fraction goes before the 15 seconds are added.
    EXPECT_EQ(toast.expiration_time, (1'893'492'015 + kSecondsFrom1601To1970) * kIntervalsPerSecond);
    EXPECT_TRUE(platform_.centre.empty());
    EXPECT_EQ(platform_.calls, (std::vector<std::string>{"show", "remove_grouped_tag"}));
    EXPECT_TRUE(first_use_.shown);
  }
  auto second = open();
  ASSERT_TRUE(second);
  // Still one toast: first_use_ remembers the first showing even though the handle that did it is
  // closed.
  EXPECT_EQ(platform_.shown.size(), 1u);
  for (const auto& id : platform_.application_ids) EXPECT_EQ(id, "com.tessavorin.app");
}

TEST_F(ToastNotifierTest, ApartmentEnteredIsLeftOnceOnClose) {
  { ASSERT_TRUE(open()); }
  EXPECT_EQ(platform_.apartment_enters, 1);
  EXPECT_EQ(platform_.apartment_leaves, 1);
}

TEST_F(ToastNotifierTest, ApartmentInAnotherModeIsNeverLeft) {
  platform_.apartment_entry = ApartmentEntry::OtherMode;
  // An injected failure is used up when it strikes, so the first open fails and the next one
  // succeeds. The test thus covers both ways out, and neither may leave an apartment that the open
  // did not enter itself.
  platform_.fail_at(ApiStep::Show);
  EXPECT_FALSE(open());
  { ASSERT_TRUE(open()); }
  EXPECT_EQ(platform_.apartment_leaves, 0);
}

TEST_F(ToastNotifierTest, FailedApartmentEntryLeavesNothingToUndo) {
  platform_.fail_at(ApiStep::EnterApartment);
  const auto handle = open();
  ASSERT_FALSE(handle);
  EXPECT_EQ(handle.error(), PlatformError::platform_operation_failed());
  // Entering failed, so a leave would have no enter to match.
  EXPECT_EQ(platform_.apartment_leaves, 0);
}

class FirstUseFailure : public ToastNotifierTest, public ::testing::WithParamInterface<ApiStep> {};

// Whatever step fails, the apartment must be left as often as it was entered and first_use_ must
// stay unset; otherwise the next open would skip the toast.
TEST_P(FirstUseFailure, FailsTheOpenAndTheNextOpenTriesAgain) {
  platform_.fail_at(GetParam());
  const auto failed = open();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), PlatformError::platform_operation_failed());
  EXPECT_FALSE(first_use_.shown);
  EXPECT_EQ(platform_.apartment_leaves, platform_.apartment_enters);
  ASSERT_TRUE(open());
  EXPECT_TRUE(first_use_.shown);
}

// Each step listed must be one that a first open goes through. The failure of a step it never
// reached would not strike, and the test would stop at the open that succeeded.
INSTANTIATE_TEST_SUITE_P(Steps, FirstUseFailure,
                         ::testing::Values(ApiStep::CreateNotifier, ApiStep::CreateXmlDocument, ApiStep::LoadXml,
                                           ApiStep::CreateToast, ApiStep::SetSuppressPopup, ApiStep::SetToastTag,
                                           ApiStep::SetToastGroup, ApiStep::SetExpiration, ApiStep::Show,
                                           ApiStep::History, ApiStep::RemoveGroupedTag));

// first_use_ is set only after the removal. The toast was already shown when the removal failed,
// so the retry shows it again and the count is 2.
TEST_F(ToastNotifierTest, ShownButNotRemovedShowsASecondFirstUseToastNextTime) {
  platform_.fail_at(ApiStep::RemoveGroupedTag);
  EXPECT_FALSE(open());
  ASSERT_TRUE(open());
  EXPECT_EQ(platform_.shown.size(), 2u);
}

// The clock is needed for the expiry time of the first-use toast, and a time before 1970 cannot be
// converted. Once first_use_ is set the open no longer depends on it.
TEST_F(ToastNotifierTest, ClockBefore1970FailsOnlyWhileTheFirstUseToastIsDue) {
  clock_.time = kSecondsFrom1601To1970 * kIntervalsPerSecond - kIntervalsPerSecond;  // 1969-12-31T23:59:59Z
  EXPECT_FALSE(open());
  first_use_.shown = true;
  EXPECT_TRUE(open());
}

TEST_F(ToastNotifierTest, NotificationsEnabledOnlyForEnabled) {
  auto handle = open();
  ASSERT_TRUE(handle);
  for (auto setting : {NotificationSetting::Enabled, NotificationSetting::DisabledForApplication,
                       NotificationSetting::DisabledForUser, NotificationSetting::DisabledByGroupPolicy,
                       NotificationSetting::DisabledByManifest}) {
    // Changed while the handle is open: the setting is read on each call and not remembered from
    // the open.
    platform_.setting = setting;
    EXPECT_EQ(*notifications_enabled(*handle), setting == NotificationSetting::Enabled);
  }
  platform_.fail_at(ApiStep::Setting);
  EXPECT_EQ(notifications_enabled(*handle).error(), PlatformError::platform_operation_failed());
}

// Puts the entries straight into the platform's list, so the listing tests do not depend on
// scheduling.
void schedule_three(MemoryNotificationPlatform& platform) {
  for (const char* id : {"one", "two", "three"}) platform.scheduled.push_back({id, id, "g", 0, "", platform.next_serial++});
}

TEST_F(ToastNotifierTest, ListsScheduledIdsInOrder) {
  auto handle = open();
  ASSERT_TRUE(handle);
  // An empty schedule is a successful empty list, not an error.
  EXPECT_EQ(*list_scheduled_toast_ids(*handle), std::vector<std::string>{});
  schedule_three(platform_);
  EXPECT_EQ(*list_scheduled_toast_ids(*handle), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(ToastNotifierTest, UnreadableIdFailsTheWholeList) {
  auto handle = open();
  schedule_three(platform_);
  // The 2 lets the first id be read and fails the second. The id already read is dropped, since
  // the whole call answers with an error.
  platform_.fail_at(ApiStep::ReadId, 2);
  EXPECT_EQ(list_scheduled_toast_ids(*handle).error(), PlatformError::platform_operation_failed());
}

// An entry joins the list only once the move past it has worked. "one" is read and the first move
// succeeds; "two" is read, but the second move fails, so "two" is left out and the result is a
// shorter list, not an error.
TEST_F(ToastNotifierTest, FailedMoveAfterTheSecondEntryEndsTheListAfterTheFirst) {
  auto handle = open();
  schedule_three(platform_);
  platform_.fail_at(ApiStep::MoveNext, 2);
  EXPECT_EQ(*list_scheduled_toast_ids(*handle), std::vector<std::string>{"one"});
}

TEST_F(ToastNotifierTest, ListFailures) {
  auto handle = open();
  schedule_three(platform_);
  // Without the list or its first position there is nothing to walk, so these failures are
  // reported.
  for (auto step : {ApiStep::ScheduledToasts, ApiStep::First}) {
    platform_.fail_at(step);
    EXPECT_EQ(list_scheduled_toast_ids(*handle).error(), PlatformError::platform_operation_failed());
  }
  // Once the walk has begun, a failure at the second entry ends it quietly and "one" is still
  // returned.
  for (auto step : {ApiStep::HasCurrent, ApiStep::Current}) {
    platform_.fail_at(step, 2);
    EXPECT_EQ(*list_scheduled_toast_ids(*handle), std::vector<std::string>{"one"});
  }
}

Item item(const char* id) { return Item{id, "r", "2030-01-01T00:00:00Z", "t", ""}; }

// The result follows the order of the items, not of the schedule: "c" is scheduled before "a", yet
// the answer is "a", "c". Tags are compared exactly, so the upper-case tag leaves "b" out, and
// "foreign" matches no item. With the flag false or no workspace the result is empty.
TEST(CollectPendingIds, PlanOrderAndExactMatches) {
  const std::vector<Item> items{item("a"), item("b"), item("c")};
  const std::optional<std::string> workspace("w");
  const auto tag = [&](const char* id) { return windows_reminders::reminder_tag("w", item(id)); };
  std::string upper = tag("b");
  // toupper is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::vector<std::string> scheduled{tag("c"), "foreign", tag("a"), upper};
  EXPECT_EQ(collect_pending_ids(items, workspace, true, scheduled), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(collect_pending_ids(items, workspace, false, scheduled).empty());
  EXPECT_TRUE(collect_pending_ids(items, std::nullopt, true, scheduled).empty());
}

}  // namespace
}  // namespace tessavorin::windows_api
