// The setup step in a given directory: the data directory with its parents, the workspace
// database opened there, the reminder database's path registered but the file not made; and
// the one failure text "STORAGE_IO", with nothing registered.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "commands/app_state.h"

namespace tessavorin::commands {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh directory under /tmp that is deleted afterwards, so no database file made
// by one test is seen by another.
class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessavorin-setup-XXXXXX";
    // mkdtemp writes the final name over the X's, so the pattern must be a writable array, not a
    // pointer to a literal.
    root_ = ::mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(root_); }

  // A database file whose schema version is newer than the program's.
  static void write_newer_database(const fs::path& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The case needs a number above the program's own schema version; once that reaches 2, this
    // one has to grow too.
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE future (x); PRAGMA user_version = 2;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }

  static void expect_nothing_registered(const AppState& state) {
    EXPECT_EQ(state.workspace_store, nullptr);
    EXPECT_EQ(state.reminders, nullptr);
  }

  fs::path root_;
};

TEST_F(SetupTest, CreatesTheDirectoryWithItsParentsAndOpensTheWorkspaceDatabase) {
  const fs::path directory = root_ / "a" / "b" / "com.tessavorin.app";
  AppState state;
  EXPECT_EQ(setup_state_in(directory.string(), state), std::nullopt);
  EXPECT_TRUE(fs::is_regular_file(directory / "tessavorin.sqlite3"));
  // Asserted rather than expected, because the next lines go on to dereference the registered
  // reminders.
  ASSERT_NE(state.workspace_store, nullptr);
  ASSERT_NE(state.reminders, nullptr);
  EXPECT_EQ(*state.reminders->lock(), directory / "windows-reminders.sqlite3");
  EXPECT_FALSE(fs::exists(directory / "windows-reminders.sqlite3")) << "the reminder database is not made at start";
}

TEST_F(SetupTest, EveryFailureIsStorageIoAndRegistersNothing) {
  struct Case {
    const char* name;
    fs::path directory;
  };
  const fs::path newer = root_ / "newer";
  fs::create_directories(newer);
  write_newer_database(newer / "tessavorin.sqlite3");
  const fs::path damaged = root_ / "damaged";
  fs::create_directories(damaged);
  // The file needs content that is not a SQLite header: SQLite takes an empty file for a new
  // database and would open it.
  std::ofstream(damaged / "tessavorin.sqlite3") << std::string(4096, 'x');
  // One plain file serves two cases: as the parent of the wanted directory and as the directory
  // itself.
  std::ofstream(root_ / "file") << "x";
  const fs::path occupied = root_ / "occupied";
  fs::create_directories(occupied / "tessavorin.sqlite3");
  const Case cases[] = {
      {"a parent is a file", root_ / "file" / "com.tessavorin.app"},
      {"the directory is a file", root_ / "file"},
      {"the database has a newer schema", newer},
      {"the database file is no database", damaged},
      {"the database's name is a directory", occupied},
  };
  for (const Case& c : cases) {
    // A new state per case, so that a registration left by one failure cannot be blamed on the
    // next.
    AppState state;
    EXPECT_EQ(setup_state_in(c.directory.string(), state), std::optional<std::string>("STORAGE_IO")) << c.name;
    expect_nothing_registered(state);
  }
}

}  // namespace
}  // namespace tessavorin::commands
