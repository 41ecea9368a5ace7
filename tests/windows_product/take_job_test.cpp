/*
 * Tests taking a stored reminder activation and checking it against the journal on disk. The
 * fixture ties one slot and one state to a scratch SQLite file: a test writes a plan, stores an
 * activation that names a workspace hash and a revision, then calls take(). The answer holds the
 * activation when the current plan has that workspace and a revision at least as high. Otherwise
 * it is null, or an error when the journal version is unsupported or the slot or state is
 * poisoned.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "reminder_content/reminder_hash.h"
#include "storage_test_support.h"
#include "windows_product/reminder_activation.h"
#include "windows_reminders/journal_database.h"

namespace tessavorin::windows_product {
namespace {

using platform_contract::PlatformError;
using storage::testing_support::ScratchDirectory;

const std::string kRecord = "0f8fad5b-d9cb-469f-a165-70867728950e";

// Opens the file through plain SQLite, so it can carry a version that the journal code refuses,
// and creates it when missing.
void set_user_version(const std::filesystem::path& path, int version) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, ("PRAGMA user_version=" + std::to_string(version)).c_str(), nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

class TakeJob : public ::testing::Test {
 protected:
  void store_plan(std::optional<std::string> workspace, std::uint64_t revision,
                  std::optional<windows_reminders::JournalPlan> pending = std::nullopt) {
    auto connection = windows_reminders::open_reminder_journal(path_);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(windows_reminders::write_reminder_journal(
        *connection, {windows_reminders::JournalPlan{revision, std::move(workspace), {}, 0}, std::move(pending)}));
  }
  ReminderActivation activation(std::uint64_t revision, std::string_view workspace = "guest") {
    return {windows_reminders::sha256_hex(workspace), kRecord, revision};
  }
  PlatformResult<std::optional<ReminderActivation>> take() { return take_reminder_activation_job(slot_, state_); }

  // Declaration order matters: path_ is built from directory_, and state_ from path_.
  ScratchDirectory directory_;
  std::filesystem::path path_ = directory_.file("windows-reminders.sqlite3");
  PendingActivationSlot slot_;
  State state_{path_};
};

TEST_F(TakeJob, TwoTakesAfterOneClick) {
  store_plan("guest", 5);
  ASSERT_TRUE(slot_.store(activation(5)));
  EXPECT_EQ(*take(), std::optional<ReminderActivation>(activation(5)));
  EXPECT_EQ(*take(), std::nullopt);
}

TEST_F(TakeJob, EmptyJournalAnswersNullAndEmptiesTheSlot) {
  // An empty journal also has revision 0, so the equal revision alone does not make the activation
  // count; no workspace is recorded to match.
  ASSERT_TRUE(slot_.store(activation(0)));
  EXPECT_EQ(*take(), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(path_));
  EXPECT_EQ(*slot_.take(), std::nullopt);
}

TEST_F(TakeJob, RevisionAgainstTheCurrentPlan) {
  for (const auto& [current, answered] : std::vector<std::pair<std::uint64_t, bool>>{{4, false}, {5, true}, {7, true}}) {
    store_plan("guest", current);
    ASSERT_TRUE(slot_.store(activation(5)));
    EXPECT_EQ(take()->has_value(), answered) << current;
  }
}

TEST_F(TakeJob, OtherWorkspaceOrAPendingPlanDoNotCount) {
  store_plan("other", 9);
  ASSERT_TRUE(slot_.store(activation(1)));
  EXPECT_EQ(*take(), std::nullopt);
  // Revision 5 would match, but it is still pending; the current plan at 4 decides.
  store_plan("guest", 4, windows_reminders::JournalPlan{5, "guest", {}, 0});
  ASSERT_TRUE(slot_.store(activation(5)));
  EXPECT_EQ(*take(), std::nullopt);
}

TEST_F(TakeJob, NewerJournalLosesTheActivation) {
  set_user_version(path_, 2);
  ASSERT_TRUE(slot_.store(activation(1)));
  EXPECT_EQ(take().error(), PlatformError::schema_unsupported());
  EXPECT_EQ(*slot_.take(), std::nullopt);
}

TEST_F(TakeJob, PoisonedSlotKeepsItsContent) {
  ASSERT_TRUE(slot_.store(activation(1)));
  slot_.poison();
  EXPECT_EQ(take().error(), PlatformError::platform_operation_failed());
  EXPECT_FALSE(slot_.store(activation(2)));
}

TEST_F(TakeJob, PoisonedStateLosesTheActivation) {
  try {
    // The exception unwinds while the guard is held, and that leaves the state poisoned for the
    // later take().
    auto guard = state_.lock();
    throw 1;
  } catch (int) {
  }
  ASSERT_TRUE(slot_.store(activation(1)));
  EXPECT_EQ(take().error(), PlatformError::platform_operation_failed());
  EXPECT_FALSE(std::filesystem::exists(path_));
}

}  // namespace
}  // namespace tessavorin::windows_product
