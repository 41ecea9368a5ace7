/*
 * Tests the SQLite file that holds the journal, from opening through writing to reading back.
 * Opening either sets up a new file with version 1, WAL mode and an empty table, or fails with an
 * error that tells an unsupported version from other failures. A journal is stored as text in the
 * single row with id 1, so a write replaces the previous one. Helpers that use SQLite directly
 * prepare odd files and look at the result without going through the code under test.
 */
#include "windows_reminders/journal_database.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sqlite3.h>

#include "reminders_test_support.h"
#include "storage_test_support.h"

namespace tessavorin::windows_reminders {
namespace {

using platform_contract::PlatformError;
using storage::testing_support::ScratchDirectory;
using testing_support::file_bytes;
using testing_support::query_text;

TEST(JournalDatabase, BatchIsTheFixedText) { EXPECT_EQ(kJournalSchemaBatch.size(), 199u); }

TEST(JournalDatabase, NewFileGetsVersionOneWalAndTheEmptyTable) {
  ScratchDirectory directory;
  const auto path = directory.file("windows-reminders.sqlite3");
  {
    // The inner scope closes the connection before the file is inspected from outside.
    auto connection = open_reminder_journal(path);
    ASSERT_TRUE(connection);
    const auto journal = read_reminder_journal(*connection);
    ASSERT_TRUE(journal);
    EXPECT_EQ(*journal, empty_journal());
  }
  EXPECT_EQ(query_text(path, "PRAGMA user_version"), "1");
  EXPECT_EQ(query_text(path, "PRAGMA journal_mode"), "wal");
  // sqlite_master keeps the text of the CREATE statement, so a change in spacing or in the CHECK
  // clause shows here too.
  EXPECT_EQ(query_text(path, "SELECT sql FROM sqlite_master WHERE name='reminder_journal'"),
            "CREATE TABLE reminder_journal(id INTEGER PRIMARY KEY CHECK(id=1), value TEXT NOT NULL)");
  EXPECT_EQ(query_text(path, "SELECT count(*) FROM reminder_journal"), "0");
}

class UnsupportedVersion : public ::testing::TestWithParam<int> {};

TEST_P(UnsupportedVersion, IsRefusedWithTheFileUnchanged) {
  ScratchDirectory directory;
  const auto path = directory.file("windows-reminders.sqlite3");
  query_text(path, "PRAGMA user_version=" + std::to_string(GetParam()));
  const std::string before = file_bytes(path);
  ASSERT_FALSE(before.empty());
  const auto connection = open_reminder_journal(path);
  ASSERT_FALSE(connection);
  EXPECT_EQ(connection.error(), PlatformError::schema_unsupported());
  EXPECT_EQ(file_bytes(path), before);
  // Switching to WAL would rewrite the header and could leave a -wal file, so the version has to
  // be checked before that switch.
  EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal"));
}

INSTANTIATE_TEST_SUITE_P(Versions, UnsupportedVersion, ::testing::Values(2, -1));

TEST(JournalDatabase, FileThatIsNoDatabaseFailsUnchanged) {
  ScratchDirectory directory;
  const auto path = directory.file("windows-reminders.sqlite3");
  std::ofstream(path) << std::string(4096, 'x');
  const auto connection = open_reminder_journal(path);
  ASSERT_FALSE(connection);
  EXPECT_EQ(connection.error(), PlatformError::platform_operation_failed());
  EXPECT_EQ(file_bytes(path), std::string(4096, 'x'));
}

TEST(JournalDatabase, MissingDirectoryFails) {
  ScratchDirectory directory;
  const auto connection = open_reminder_journal(directory.file("missing") / "windows-reminders.sqlite3");
  ASSERT_FALSE(connection);
  EXPECT_EQ(connection.error(), PlatformError::platform_operation_failed());
}

TEST(JournalDatabase, WrittenJournalReadsBackAndTheLastWriteWins) {
  ScratchDirectory directory;
  const auto path = directory.file("windows-reminders.sqlite3");
  Journal first;
  first.current = JournalPlan{1, "w", {testing_support::item("a", "2030-01-01T00:00:00Z")}, 2};
  Journal second = first;
  second.pending = JournalPlan{2, "v", {}, 0};
  {
    auto connection = open_reminder_journal(path);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(write_reminder_journal(*connection, first));
    ASSERT_TRUE(write_reminder_journal(*connection, second));
  }
  auto reopened = open_reminder_journal(path);
  ASSERT_TRUE(reopened);
  const auto read = read_reminder_journal(*reopened);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, second);
  EXPECT_EQ(query_text(path, "SELECT count(*) FROM reminder_journal"), "1");
}

TEST(JournalDatabase, RefusedWriteKeepsTheOldJournal) {
  ScratchDirectory directory;
  const auto path = directory.file("windows-reminders.sqlite3");
  auto connection = open_reminder_journal(path);
  ASSERT_TRUE(connection);
  Journal old;
  old.current = JournalPlan{4, "w", {}, 0};
  ASSERT_TRUE(write_reminder_journal(*connection, old));
  Journal big = old;
  // The title alone fills the whole limit, and the JSON around it pushes the text over.
  big.pending = JournalPlan{5, "w", {Item{"a", "r", "f", std::string(kMaxJournalBytes, 'x'), ""}}, 0};
  const auto written = write_reminder_journal(*connection, big);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), PlatformError::invalid_input());
  const auto read = read_reminder_journal(*connection);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, old);
}

TEST(JournalDatabase, UnreadableRowFailsEveryRead) {
  ScratchDirectory directory;
  const auto path = directory.file("windows-reminders.sqlite3");
  { ASSERT_TRUE(open_reminder_journal(path)); }
  // The row is valid JSON, but a journal needs a current plan. Opening does not refuse such a row,
  // so the failure first appears on reading.
  testing_support::store_journal_text(path, R"({"current":null})");
  auto connection = open_reminder_journal(path);
  ASSERT_TRUE(connection);
  // The second attempt shows that a failed read does not repair or clear the row.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto read = read_reminder_journal(*connection);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), PlatformError::platform_operation_failed());
  }
}

TEST(JournalDatabase, WriteLockHeldElsewhereFailsAfterTheTimeout) {
  ScratchDirectory directory;
  const auto path = directory.file("windows-reminders.sqlite3");
  { ASSERT_TRUE(open_reminder_journal(path)); }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without waiting for a write. The open below
  // fails although the table exists already, so opening needs that lock itself.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto connection = open_reminder_journal(path);
  // Release the lock before the assertions, since a failed ASSERT leaves the function and would
  // skip the cleanup.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_FALSE(connection);
  EXPECT_EQ(connection.error(), PlatformError::platform_operation_failed());
}

}  // namespace
}  // namespace tessavorin::windows_reminders
