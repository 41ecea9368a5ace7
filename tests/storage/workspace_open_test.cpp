/*
 * Opens stores on files in different starting states: absent, current, newer, half created, or not
 * a database at all. Starting states are made through a bare connection that creates no schema,
 * and the outcome is read back through queries or by comparing file bytes. A refused file must
 * keep its content, so the tests read it before and after the attempt.
 */
#include "storage/workspace_open.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sqlite3.h>

#include "storage/workspace_schema.h"
#include "storage_test_support.h"

namespace tessavorin::storage {
namespace {

using namespace testing_support;

// A database file written directly, as another program (or a newer version) might leave it.
void write_foreign_database(const std::filesystem::path& path, std::string_view sql) {
  // Connection::open is used and not open_store, so the file holds only what the given SQL puts
  // there. The connection closes on return, before the caller reads the file.
  auto connection = Connection::open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ASSERT_TRUE(connection.has_value());
  execute_sql(*connection, sql);
}

TEST(OpenWorkspaceStore, CreatesTheSchemaAtUserVersionOneWithTheConnectionSettings) {
  ScratchDirectory directory;
  const Connection connection = open_store(directory.file("tessavorin.sqlite3"));
  // Pins the length of the schema text, so an edit to that text has to change this number as well.
  EXPECT_EQ(kWorkspaceSchemaSql.size(), 816u);
  // The subquery sorts the names before they are joined, which keeps the expected string fixed.
  EXPECT_EQ(query_text(connection, "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                                   "WHERE type = 'table' ORDER BY name)"),
            "commit_receipts,workspace_rows,workspaces");
  EXPECT_EQ(query_integer(connection, "PRAGMA user_version"), 1);
  EXPECT_EQ(query_text(connection, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(query_integer(connection, "PRAGMA foreign_keys"), 1);
  EXPECT_EQ(query_integer(connection, "PRAGMA synchronous"), 2);  // FULL
  EXPECT_EQ(query_integer(connection, "PRAGMA busy_timeout"), 2000);
}

TEST(OpenWorkspaceStore, ReopeningAnUpToDateFileChangesNothing) {
  ScratchDirectory directory;
  const auto path = directory.file("tessavorin.sqlite3");
  { open_store(path); }
  // The connection in the block above is already closed. Closing the last connection moves the WAL
  // content into the main file, so these bytes are the complete database.
  const std::string before = read_file(path);
  { open_store(path); }
  EXPECT_EQ(read_file(path), before);
}

TEST(OpenWorkspaceStore, RefusesANewerSchemaAndLeavesTheFileByteIdentical) {
  // The journal mode is recorded in the file header, so switching a DELETE file to WAL before
  // judging its version would already change its bytes.
  for (const char* journal : {"DELETE", "WAL"}) {
    ScratchDirectory directory;
    const auto path = directory.file("tessavorin.sqlite3");
    write_foreign_database(path, std::string("PRAGMA journal_mode = ") + journal +
                                     "; CREATE TABLE future (x); INSERT INTO future VALUES (1);"
                                     " PRAGMA user_version = 2;");
    const std::string before = read_file(path);
    const auto opened = open_workspace_store(path);
    ASSERT_FALSE(opened.has_value()) << journal;
    EXPECT_EQ(opened.error(), StorageError::schema_unsupported()) << journal;
    EXPECT_EQ(read_file(path), before) << journal;
  }
}

TEST(OpenWorkspaceStore, FilesThatCannotBeReadAsAWorkspaceDatabaseAreStorageIo) {
  ScratchDirectory directory;
  const auto negative = directory.file("negative.sqlite3");
  write_foreign_database(negative, "PRAGMA user_version = -1;");
  const auto not_a_database = directory.file("text.sqlite3");
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // store is opened.
  std::ofstream(not_a_database) << std::string(4096, 'x');
  // In turn: a real database with an impossible version, a file of plain text, a path whose parent
  // directory does not exist, and a directory.
  for (const auto& path : {negative, not_a_database, directory.file("missing/dir/tessavorin.sqlite3"),
                           directory.path()}) {
    const auto opened = open_workspace_store(path);
    ASSERT_FALSE(opened.has_value()) << path;
    EXPECT_EQ(opened.error(), StorageError::storage_io()) << path;
  }
  EXPECT_EQ(read_file(not_a_database), std::string(4096, 'x'));
}

TEST(OpenWorkspaceStore, FinishesASchemaLeftHalfCreatedAtVersionZero) {
  ScratchDirectory directory;
  const auto path = directory.file("tessavorin.sqlite3");
  // user_version is not set, so it stays 0 although one of the three tables exists. Opening must
  // accept that table, add the other two and then set version 1.
  write_foreign_database(path, "CREATE TABLE workspaces (id TEXT PRIMARY KEY NOT NULL, account_id TEXT, "
                               "generation INTEGER NOT NULL, settings TEXT, cursor TEXT);");
  const Connection connection = open_store(path);
  EXPECT_EQ(query_integer(connection, "PRAGMA user_version"), 1);
  EXPECT_EQ(query_integer(connection, "SELECT count(*) FROM sqlite_master WHERE type = 'table'"), 3);
}

TEST(OpenWorkspaceStore, APathIsAlwaysAFileNameNeverAUri) {
  ScratchDirectory directory;
  const std::filesystem::path previous = std::filesystem::current_path();
  // The name has to begin with "file:" to look like a URI, so it must be relative, and the working
  // directory is moved to the scratch directory.
  std::filesystem::current_path(directory.path());
  {
    const Connection connection = open_store("file:tessavorin.sqlite3?mode=ro");
    // Read as a URI, mode=ro would make the connection read-only and this insert would fail.
    execute_sql(connection, "INSERT INTO workspaces (id, generation) VALUES ('guest', 0)");
  }
  // Back where it was before the scratch directory goes, so later tests have a working directory.
  std::filesystem::current_path(previous);
  EXPECT_TRUE(std::filesystem::exists(directory.file("file:tessavorin.sqlite3?mode=ro")));
  EXPECT_FALSE(std::filesystem::exists(directory.file("tessavorin.sqlite3")));
}

}  // namespace
}  // namespace tessavorin::storage
