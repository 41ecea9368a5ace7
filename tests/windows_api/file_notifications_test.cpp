/*
 * Tests the notification platform that keeps scheduled toasts, history and settings in an SQLite
 * file inside a folder. The tests act through a handle from open_toast_notifier and then look at
 * the tables over a separate connection, so they see what really reached the file. Changes get
 * there when commit_toast_changes is called or when the handle goes out of scope, which is why
 * some handles live in a block of their own. The fixture's first_use_ is shared by the opens of
 * one test.
 */
#include "windows_api/file_notifications.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "reminder_content/reminder_hash.h"
#include "storage_test_support.h"
#include "windows_api/memory_notifications.h"
#include "windows_api/toast_schedule.h"

namespace tessavorin::windows_api {
namespace {

using platform_contract::Item;
using storage::testing_support::ScratchDirectory;

// One column of every row of a query on the file, as texts.
std::vector<std::string> column(const std::filesystem::path& path, const char* sql) {
  // sqlite3_open creates a missing file, which the test of a newer file relies on.
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  std::vector<std::string> values;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(statement, 0);
      // The text belongs to SQLite and is valid only until the next step or finalize, so it is
      // copied here. An SQL NULL comes back as a null pointer and is shown as "NULL".
      values.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
  } else {
    ADD_FAILURE() << sqlite3_errmsg(db);
  }
  // The statement must go before the connection, since sqlite3_close refuses to close one that
  // still has statements. Finalizing a null statement, as after a failed prepare, does nothing.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return values;
}

Item item(const char* id) { return Item{id, "r", "2030-01-01T00:00:00Z", "title", ""}; }

class FileNotificationsTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return folder_ / "notifications.sqlite3"; }

  ScratchDirectory directory_;
  // Members are initialised in the order they are declared, so folder_ has to stay after
  // directory_ and before platform_, which are its source and its user.
  std::filesystem::path folder_ = directory_.file("windows-api");
  FileNotificationPlatform platform_{folder_};
  // 2030-01-01T00:00:00Z in steps of 100 nanoseconds since 1601, the same instant that item()
  // carries. The delivery column is expected to hold this number.
  FixedClock clock_{135'379'296'000'000'000};
  FirstUseToastState first_use_;
};

TEST_F(FileNotificationsTest, ScheduleSurvivesTheHandleAndIsSeenByTheNext) {
  {
    auto handle = open_toast_notifier(platform_, clock_, first_use_);
    ASSERT_TRUE(handle);
    ASSERT_TRUE(schedule_reminder_toast(*handle, "w", 1, item("a")));
    ASSERT_TRUE(schedule_reminder_toast(*handle, "w", 1, item("b")));
  }
  // A second platform object on the same folder shares no memory with the first, so the ids it
  // lists can only come from the file.
  FileNotificationPlatform another(folder_);
  auto handle = open_toast_notifier(another, clock_, first_use_);
  ASSERT_TRUE(handle);
  const auto ids = list_scheduled_toast_ids(*handle);
  ASSERT_TRUE(ids);
  EXPECT_EQ(*ids, (std::vector<std::string>{windows_reminders::reminder_tag("w", item("a")),
                                            windows_reminders::reminder_tag("w", item("b"))}));
  EXPECT_EQ(*notifications_enabled(*handle), true);
  EXPECT_EQ(column(file(), "SELECT delivery FROM scheduled ORDER BY seq"),
            (std::vector<std::string>{"135379296000000000", "135379296000000000"}));
}

TEST_F(FileNotificationsTest, CommittedChangesAreVisibleToOtherConnectionsAtOnce) {
  auto handle = open_toast_notifier(platform_, clock_, first_use_);
  ASSERT_TRUE(handle);
  ASSERT_TRUE(schedule_reminder_toast(*handle, "w", 1, item("a")));
  ASSERT_TRUE(commit_toast_changes(*handle));
  // The handle is still open here, so the row is visible because of the commit and not because of
  // a close.
  EXPECT_EQ(column(file(), "SELECT count(*) FROM scheduled"), std::vector<std::string>{"1"});
  ASSERT_TRUE(clear_scheduled_toasts(*handle));
}

TEST_F(FileNotificationsTest, FirstUseToastIsMarkedNeverToBeShownByTheAgent) {
  auto handle = open_toast_notifier(platform_, clock_, first_use_);
  ASSERT_TRUE(handle);
  EXPECT_TRUE(first_use_.shown);
  // Removed from the history again; had the removal failed, its row would say popup 0.
  EXPECT_EQ(column(file(), "SELECT count(*) FROM history"), std::vector<std::string>{"0"});
  // Unlike the first-use toast, this one is not removed after it is shown, so its history row
  // stays and its popup value can be read.
  auto toast = platform_.create_xml_document();
  ASSERT_TRUE((*toast)->load_xml("<toast/>"));
  auto shown = platform_.create_toast_notification(**toast);
  ASSERT_TRUE((*shown)->set_suppress_popup(true));
  ASSERT_TRUE(handle->notifier().show(**shown));
  ASSERT_TRUE(commit_toast_changes(*handle));
  EXPECT_EQ(column(file(), "SELECT popup FROM history"), std::vector<std::string>{"0"});
}

TEST_F(FileNotificationsTest, RemovingAToastDeliveredMeanwhileSucceeds) {
  {
    auto handle = open_toast_notifier(platform_, clock_, first_use_);
    ASSERT_TRUE(schedule_reminder_toast(*handle, "w", 1, item("a")));
  }
  auto handle = open_toast_notifier(platform_, clock_, first_use_);
  ASSERT_TRUE(handle);
  auto list = handle->notifier().scheduled_toasts();
  auto walk = (*list)->first();
  auto entry = (*walk)->current();
  ASSERT_TRUE(entry);
  // The first removal plays the part of the delivery: the entry object outlives its row, and the
  // second removal must accept that the row is gone.
  ASSERT_TRUE(handle->notifier().remove_from_schedule(**entry));
  EXPECT_TRUE(handle->notifier().remove_from_schedule(**entry));  // already gone
}

TEST_F(FileNotificationsTest, SettingIsReadFromTheFile) {
  { ASSERT_TRUE(open_toast_notifier(platform_, clock_, first_use_)); }
  // The open above makes sure that the file has its settings table before this INSERT. Without a
  // row for the application the setting reads as enabled, as the first test shows.
  column(file(), "INSERT INTO settings(app_id,setting) VALUES('com.tessavorin.app',2)");
  auto handle = open_toast_notifier(platform_, clock_, first_use_);
  EXPECT_EQ(*notifications_enabled(*handle), false);
}

// The second text has matching tags but declares and uses an entity of its own, and it is refused
// too. The predefined &amp; in the third is accepted.
TEST_F(FileNotificationsTest, XmlDocumentRefusesTextThatIsNotWellFormed) {
  auto document = platform_.create_xml_document();
  ASSERT_TRUE(document);
  EXPECT_FALSE((*document)->load_xml("<toast>"));
  EXPECT_FALSE((*document)->load_xml("<!DOCTYPE t [<!ENTITY a \"b\">]><t>&a;</t>"));
  EXPECT_TRUE((*document)->load_xml("<toast a=\"&amp;\"/>"));
}

TEST_F(FileNotificationsTest, NewerFileIsRefused) {
  // SQLite creates a missing file but not a missing folder.
  std::filesystem::create_directories(folder_);
  column(file(), "PRAGMA user_version=2");
  EXPECT_FALSE(open_toast_notifier(platform_, clock_, first_use_));
}

}  // namespace
}  // namespace tessavorin::windows_api
