/*
 * Shared helpers for the reminder tests: they build items and look into or alter database files
 * from outside the journal code. The database helpers open their own short connection, which skips
 * the schema and version checks, so a test can prepare a file that the journal code would refuse.
 */
#include "reminders_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include <sqlite3.h>

namespace tessavorin::platform_contract {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// PlatformError.
void PrintTo(const PlatformError& error, std::ostream* out) { *out << platform_error_to_json(error).dump(); }
}  // namespace tessavorin::platform_contract

namespace tessavorin::windows_reminders::testing_support {

Item item(std::string_view id, std::string_view fire_at) {
  return Item{std::string(id), "0f8fad5b-d9cb-469f-a165-70867728950e", std::string(fire_at),
              "Title " + std::string(id), ""};
}

std::string file_bytes(const std::filesystem::path& path) {
  // A missing file gives an empty string, the same as an empty one.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

namespace {
std::unique_ptr<sqlite3, decltype(&sqlite3_close)> open_direct(const std::filesystem::path& path) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  return {raw, &sqlite3_close};
}
}  // namespace

std::string query_text(const std::filesystem::path& path, std::string_view sql) {
  auto db = open_direct(path);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db.get());
    return "";
  }
  // Declared after db and so destroyed first: sqlite3_close refuses a connection that still has
  // open statements.
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
  // A statement without rows, such as setting user_version, has run by now and gives an empty
  // string.
  if (sqlite3_step(raw) != SQLITE_ROW) return "";
  const auto* text = sqlite3_column_text(raw, 0);
  return text == nullptr ? "" : std::string(reinterpret_cast<const char*>(text),
                                            static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
}

void store_journal_text(const std::filesystem::path& path, std::string_view text) {
  auto db = open_direct(path);
  sqlite3_stmt* raw = nullptr;
  // The table must exist already. The fixed id 1 replaces the journal row, and the text goes in
  // without being parsed.
  const std::string sql = "INSERT OR REPLACE INTO reminder_journal(id,value) VALUES(1,?1)";
  ASSERT_EQ(sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK);
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
  sqlite3_bind_text64(raw, 1, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  ASSERT_EQ(sqlite3_step(raw), SQLITE_DONE);
}

}  // namespace tessavorin::windows_reminders::testing_support
