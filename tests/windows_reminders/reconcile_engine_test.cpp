/*
 * Tests how a reminder plan moves from a command through the journal to the scheduled toasts. A
 * reconcile or cancel first applies a plan left pending, checks the expected revision, builds the
 * next plan, stores it as pending, changes the schedule, commits, and then makes the plan current.
 * A failure after the pending write leaves that plan in the journal for a later command to apply.
 * The fixture keeps the file and an in-memory platform across commands but reopens the journal and
 * the notifier for each, so plans are handed from one command to the next through the file.
 */
#include "windows_reminders/reconcile_engine.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

#include "reminder_content/reminder_hash.h"
#include "reminders_test_support.h"
#include "storage_test_support.h"
#include "windows_api/memory_notifications.h"
#include "windows_reminders/journal_database.h"

namespace tessavorin::windows_reminders {
namespace {

using platform_contract::PlatformError;
using storage::testing_support::ScratchDirectory;
using testing_support::item;
using windows_api::ApiStep;

constexpr std::int64_t kNow = 2'000'000'000;  // 2033-05-18T03:33:20Z

// Gives the UTC text that items carry; at(kNow + 1) is 2033-05-18T03:33:21Z. The result has 20
// characters, so the buffer of 32 leaves room.
std::string at(std::int64_t unix_seconds) {
  const std::time_t time = unix_seconds;
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

class ReconcileEngine : public ::testing::Test {
 protected:
  // One command: the journal and the notifier opened afresh, as the handler opens them.
  template <class Body>
  auto command(Body body) {
    auto journal = open_reminder_journal(path_);
    EXPECT_TRUE(journal);
    auto notifier = windows_api::open_toast_notifier(platform_, clock_, first_use_);
    EXPECT_TRUE(notifier);
    return body(*journal, *notifier);
  }

  PlatformResult<JournalPlan> reconcile(std::string_view workspace, std::uint64_t expected, std::vector<Item> items,
                                        std::int64_t now = kNow) {
    return command([&](auto& journal, auto& notifier) {
      return reconcile_reminders(journal, notifier, workspace, expected, std::move(items), now);
    });
  }
  PlatformResult<JournalPlan> cancel(std::string_view workspace, std::uint64_t expected,
                                     std::vector<std::string> ids, std::int64_t now = kNow) {
    return command([&](auto& journal, auto& notifier) {
      return cancel_reminders(journal, notifier, workspace, expected, ids, now);
    });
  }
  PlatformResult<Journal> status(std::int64_t now = kNow) {
    return command([&](auto& journal, auto& notifier) { return apply_pending_plan(journal, notifier, now); });
  }
  // Reads the journal as it stands, whereas status() would first apply a pending plan.
  Journal stored() {
    auto journal = open_reminder_journal(path_);
    auto read = read_reminder_journal(*journal);
    EXPECT_TRUE(read);
    return *read;
  }
  void store(const Journal& journal) {
    auto connection = open_reminder_journal(path_);
    ASSERT_TRUE(write_reminder_journal(*connection, journal));
  }
  std::vector<std::string> scheduled_ids() const {
    std::vector<std::string> ids;
    for (const auto& toast : platform_.scheduled) ids.push_back(toast.id);
    return ids;
  }

  ScratchDirectory directory_;
  std::filesystem::path path_ = directory_.file("windows-reminders.sqlite3");
  windows_api::MemoryNotificationPlatform platform_;
  // Counts 100 ns ticks from 1601, which makes it 2030-01-01T00:00:00Z. The engine gets its time
  // as the now argument instead, so the two clocks differ in these tests.
  windows_api::FixedClock clock_{windows_api::DateTime{135'379'296'000'000'000}};
  windows_api::FirstUseToastState first_use_;
};

TEST_F(ReconcileEngine, CompareAndSwapAtRevisionZeroAndOne) {
  const auto wrong = reconcile("w", 1, {});
  ASSERT_FALSE(wrong);
  // The conflict carries the revision that is current, 0 here, rather than the expected one, so a
  // caller can retry with it.
  EXPECT_EQ(wrong.error(), PlatformError::cas_conflict(0));
  EXPECT_EQ(stored(), empty_journal());

  const auto first = reconcile("w", 0, {item("a", at(kNow + 60))});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->revision, 1u);
  EXPECT_EQ(first->workspace_id, std::optional<std::string>("w"));
  // The tag does not depend on the fire time, so an item with an empty time yields the same one.
  EXPECT_EQ(scheduled_ids(), std::vector<std::string>{reminder_tag("w", item("a", ""))});
  EXPECT_EQ(stored().current, *first);
  EXPECT_FALSE(stored().pending);

  const auto again = reconcile("w", 0, {});
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), PlatformError::cas_conflict(1));
}

TEST_F(ReconcileEngine, RevisionBound) {
  store(Journal{JournalPlan{9'007'199'254'740'990, "w", {}, 0}, std::nullopt});
  const auto at_bound = reconcile("w", 9'007'199'254'740'990, {});
  ASSERT_FALSE(at_bound);
  EXPECT_EQ(at_bound.error(), PlatformError::invalid_input());

  // One lower still passes: 9007199254740989 leads to 9007199254740990, the last revision a
  // reconcile hands out.
  store(Journal{JournalPlan{9'007'199'254'740'989, "w", {}, 0}, std::nullopt});
  const auto below = reconcile("w", 9'007'199'254'740'989, {});
  ASSERT_TRUE(below);
  EXPECT_EQ(below->revision, 9'007'199'254'740'990u);
}

TEST_F(ReconcileEngine, CasIsCheckedBeforeTheBoundAndTheBoundBeforeTheTags) {
  store(Journal{JournalPlan{9'007'199'254'740'990, "w", {}, 0}, std::nullopt});
  // Same id, different times: these two share a tag. With the wrong revision 3 the answer is still
  // the conflict, so the tag check has not run first.
  const auto duplicate = std::vector<Item>{item("a", at(kNow + 60)), item("a", at(kNow + 61))};
  EXPECT_EQ(reconcile("w", 3, duplicate).error(), PlatformError::cas_conflict(9'007'199'254'740'990));
  EXPECT_EQ(reconcile("w", 9'007'199'254'740'990, duplicate).error(), PlatformError::invalid_input());
}

TEST_F(ReconcileEngine, DuplicateTagsWriteNothing) {
  const auto result = reconcile("w", 0, {item("a", at(kNow + 60)), item("a", at(kNow + 61))});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), PlatformError::invalid_input());
  EXPECT_EQ(stored(), empty_journal());
  EXPECT_TRUE(platform_.scheduled.empty());
}

TEST_F(ReconcileEngine, ItemDueNowIsMissedAndOneSecondLaterIsScheduled) {
  // The limit is strict: an item due at kNow itself counts as missed and leaves the plan, while
  // one due at kNow + 1 stays.
  const auto result = reconcile("w", 0, {item("now", at(kNow)), item("later", at(kNow + 1))});
  ASSERT_TRUE(result);
  ASSERT_EQ(result->items.size(), 1u);
  EXPECT_EQ(result->items[0].id, "later");
  EXPECT_EQ(result->missed_count, 1u);
  ASSERT_EQ(platform_.scheduled.size(), 1u);
  // Ticks of 100 ns since 1601: 11644473600 seconds lie between 1601 and 1970, so the result is
  // 13644473601 seconds times 10^7.
  EXPECT_EQ(platform_.scheduled[0].delivery_time, (kNow + 1 + 11'644'473'600) * 10'000'000);
  EXPECT_EQ(platform_.scheduled[0].tag, reminder_tag("w", item("later", "")));
  EXPECT_EQ(platform_.scheduled[0].group, toast_group("w"));
}

TEST_F(ReconcileEngine, FailureAtTheThirdItemLeavesThePlanPendingAndTheNextStatusAppliesIt) {
  const std::vector<Item> items{item("a", at(kNow + 60)), item("b", at(kNow + 61)), item("c", at(kNow + 62)),
                                item("d", at(kNow + 63))};
  // Items a and b go in, c fails, and d is not tried.
  platform_.fail_at(ApiStep::AddToSchedule, 3);
  const auto failed = reconcile("w", 0, items);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), PlatformError::platform_operation_failed());
  const Journal journal = stored();
  EXPECT_EQ(journal.current, empty_journal().current);
  ASSERT_TRUE(journal.pending);
  EXPECT_EQ(journal.pending->revision, 1u);
  EXPECT_EQ(platform_.scheduled.size(), 2u);  // added before the failure, not rolled back

  // The stored plan is applied as a whole. The two leftovers do not end up twice: the list holds
  // the four tags once each and in plan order.
  const auto applied = status();
  ASSERT_TRUE(applied);
  EXPECT_EQ(applied->current.revision, 1u);
  EXPECT_FALSE(applied->pending);
  std::vector<std::string> expected;
  for (const auto& entry : items) expected.push_back(reminder_tag("w", entry));
  EXPECT_EQ(scheduled_ids(), expected);
}

TEST_F(ReconcileEngine, WhilePendingCannotBeAppliedEveryCommandAnswersTheFailure) {
  platform_.fail_at(ApiStep::AddToSchedule, 1);
  ASSERT_FALSE(reconcile("w", 0, {item("a", at(kNow + 60))}));
  platform_.fail_always(ApiStep::ScheduledToasts);
  EXPECT_EQ(status().error(), PlatformError::platform_operation_failed());
  EXPECT_EQ(reconcile("w", 0, {}).error(), PlatformError::platform_operation_failed());
  // The current plan is still the empty one, so cancel would answer workspace_inactive if it
  // looked at that before the pending plan.
  EXPECT_EQ(cancel("w", 0, {}).error(), PlatformError::platform_operation_failed());
  platform_.clear_failures();
  ASSERT_TRUE(status());
  EXPECT_EQ(stored().current.revision, 1u);
}

TEST_F(ReconcileEngine, MissedCountIsCarriedResetForAnotherWorkspaceAndSaturates) {
  ASSERT_TRUE(reconcile("a", 0, {item("x", at(kNow)), item("y", at(kNow - 5))}));
  EXPECT_EQ(stored().current.missed_count, 2u);
  ASSERT_TRUE(reconcile("a", 1, {item("x", at(kNow))}));
  EXPECT_EQ(stored().current.missed_count, 3u);
  ASSERT_TRUE(reconcile("b", 2, {}));
  EXPECT_EQ(stored().current.missed_count, 0u);

  store(Journal{JournalPlan{3, "b", {}, std::numeric_limits<std::uint64_t>::max()}, std::nullopt});
  // The maximum plus 2 would wrap to 1 in unsigned arithmetic; the count stays at the maximum
  // instead.
  const auto saturated = reconcile("b", 3, {item("x", at(kNow)), item("y", at(kNow))});
  ASSERT_TRUE(saturated);
  EXPECT_EQ(saturated->missed_count, std::numeric_limits<std::uint64_t>::max());
}

TEST_F(ReconcileEngine, CancelChecksTheRevisionBeforeTheWorkspace) {
  ASSERT_TRUE(reconcile("w", 0, {item("a", at(kNow + 60))}));
  // Both the revision and the workspace are wrong here, and the conflict wins.
  EXPECT_EQ(cancel("other", 7, {"a"}).error(), PlatformError::cas_conflict(1));
  EXPECT_EQ(cancel("other", 1, {"a"}).error(), PlatformError::workspace_inactive());
}

TEST_F(ReconcileEngine, CancelOnTheEmptyJournalIsWorkspaceInactive) {
  // Revision 0 matches the empty journal, but that has no workspace, so the name cannot match.
  EXPECT_EQ(cancel("w", 0, {}).error(), PlatformError::workspace_inactive());
}

TEST_F(ReconcileEngine, CancelRemovesListedItemsAndAdvancesEvenWhenNoneMatch) {
  ASSERT_TRUE(reconcile("w", 0, {item("a", at(kNow + 60)), item("b", at(kNow + 61)), item("c", at(kNow + 62))}));
  // Cancelling goes by item id, and an unknown id such as zz is ignored. The revision moves on
  // either way, so the caller has to pass 2 with the next command.
  const auto cancelled = cancel("w", 1, {"b", "zz"});
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(cancelled->revision, 2u);
  EXPECT_EQ(scheduled_ids(), (std::vector<std::string>{reminder_tag("w", item("a", "")), reminder_tag("w", item("c", ""))}));
  const auto none = cancel("w", 2, {"zz"});
  ASSERT_TRUE(none);
  EXPECT_EQ(none->revision, 3u);
  EXPECT_EQ(none->items.size(), 2u);
}

TEST_F(ReconcileEngine, CancelDropsDeliveredItemsWithoutCountingThemAsMissed) {
  ASSERT_TRUE(reconcile("w", 0, {item("a", at(kNow + 10)), item("b", at(kNow + 100))}));
  // At kNow + 50 the time of item a, kNow + 10, has passed under the earlier plan, which had
  // scheduled it. It leaves the list, but is not counted as missed, unlike a past item handed to a
  // reconcile.
  const auto cancelled = cancel("w", 1, {}, kNow + 50);
  ASSERT_TRUE(cancelled);
  ASSERT_EQ(cancelled->items.size(), 1u);
  EXPECT_EQ(cancelled->items[0].id, "b");
  EXPECT_EQ(cancelled->missed_count, 0u);
}

TEST_F(ReconcileEngine, EmptyPlanRecordsTheWorkspace) {
  ASSERT_TRUE(reconcile("w", 0, {item("a", at(kNow + 60))}));
  const auto cleared = reconcile("w", 1, {});
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->workspace_id, std::optional<std::string>("w"));
  EXPECT_TRUE(platform_.scheduled.empty());
}

TEST_F(ReconcileEngine, DisabledNotificationsScheduleNothingButThePlanBecomesCurrent) {
  // The setting stops the scheduling, not the bookkeeping: the item stays in the plan although no
  // toast exists for it.
  platform_.setting = windows_api::NotificationSetting::DisabledForUser;
  const auto result = reconcile("w", 0, {item("a", at(kNow + 60))});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->items.size(), 1u);
  EXPECT_TRUE(platform_.scheduled.empty());
}

TEST_F(ReconcileEngine, ToastsAreCheckedBeforeThePlanIsWritten) {
  const auto bad_time = reconcile("w", 0, {item("a", at(kNow + 60)), item("b", "2033-05-18 03:34:00Z")});
  ASSERT_TRUE(bad_time);  // a space separator is RFC 3339
  const auto unreadable = reconcile("w", 1, {item("a", at(kNow + 60)), item("b", "tomorrow")});
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error(), PlatformError::invalid_input());
  // A toast whose XML is refused is treated as bad input, not as a platform failure, and the
  // journal has not been touched by then.
  platform_.fail_at(ApiStep::LoadXml, 2);
  const auto refused = reconcile("w", 1, {item("a", at(kNow + 60)), item("b", at(kNow + 61))});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), PlatformError::invalid_input());
  EXPECT_EQ(stored().current.revision, 1u);
  EXPECT_FALSE(stored().pending);
  // The revision is checked first.
  EXPECT_EQ(reconcile("w", 0, {item("b", "tomorrow")}).error(), PlatformError::cas_conflict(1));
}

TEST_F(ReconcileEngine, StoredPendingItemsThatCannotBeBuiltAreLeftOut) {
  // Written straight into the journal, past the checks of reconcile. On applying the plan, an item
  // that cannot be built is dropped, so it does not block the rest, and it is not counted as
  // missed.
  store(Journal{empty_journal().current,
                JournalPlan{1, "w", {item("bad", "tomorrow"), item("good", at(kNow + 60))}, 0}});
  const auto applied = status();
  ASSERT_TRUE(applied);
  ASSERT_EQ(applied->current.items.size(), 1u);
  EXPECT_EQ(applied->current.items[0].id, "good");
  EXPECT_EQ(applied->current.missed_count, 0u);
  EXPECT_EQ(scheduled_ids(), std::vector<std::string>{reminder_tag("w", item("good", ""))});
}

TEST_F(ReconcileEngine, DeliveredNotificationsStayUntilTheWorkspaceChanges) {
  ASSERT_TRUE(reconcile("w", 0, {item("a", at(kNow + 60))}));
  platform_.centre.push_back({"t", "g", "<toast/>", false, 0});  // delivered meanwhile
  ASSERT_TRUE(reconcile("w", 1, {item("a", at(kNow + 60))}));
  EXPECT_EQ(platform_.centre.size(), 1u);
  // Moving from w to v clears the centre; the reconcile within w above left it alone.
  ASSERT_TRUE(reconcile("v", 2, {}));
  EXPECT_TRUE(platform_.centre.empty());
}

TEST_F(ReconcileEngine, FailedCommitFailsTheCommandAndKeepsThePlanPending) {
  // The toast is already in the schedule when the commit fails. Applying the plan again does not
  // double it, which is why one toast is left at the end and not two.
  platform_.fail_at(ApiStep::Commit, 1);
  const auto failed = reconcile("w", 0, {item("a", at(kNow + 60))});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), PlatformError::platform_operation_failed());
  ASSERT_TRUE(stored().pending);
  EXPECT_EQ(stored().current.revision, 0u);
  ASSERT_TRUE(status());
  EXPECT_EQ(stored().current.revision, 1u);
  EXPECT_EQ(platform_.scheduled.size(), 1u);
}

TEST_F(ReconcileEngine, TheCommitComesBeforeTheJournalRecordsThePlan) {
  ASSERT_TRUE(reconcile("w", 0, {item("a", at(kNow + 60))}));
  EXPECT_EQ(platform_.calls.back(), "commit");
  EXPECT_EQ(platform_.commits, 1);
}

TEST_F(ReconcileEngine, StatusWithoutPendingPlanTouchesNothing) {
  ASSERT_TRUE(reconcile("w", 0, {item("a", at(kNow + 60))}));
  // Drops the calls logged by the reconcile, so the loop sees those of status alone. The item was
  // due at kNow + 60 and is still listed at kNow + 1000.
  platform_.calls.clear();
  const auto settled = status(kNow + 1000);
  ASSERT_TRUE(settled);
  EXPECT_EQ(settled->current.items.size(), 1u);  // items are not dropped outside an application
  for (const auto& call : platform_.calls) EXPECT_EQ(call, "show") << "no schedule change";
}

}  // namespace
}  // namespace tessavorin::windows_reminders
