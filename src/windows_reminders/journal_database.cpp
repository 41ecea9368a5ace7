#include "windows_reminders/journal_database.h"

#include <system_error>

#include <sqlite3.h>

namespace tessavorin::windows_reminders {
namespace {

using platform_contract::fail;

base::Unexpected<PlatformError> operation_failed() { return fail(PlatformError::platform_operation_failed()); }

}  // namespace

PlatformResult<storage::Connection> open_reminder_journal(const std::filesystem::path& path) {
  // An absolute path never reads as a URI file name or a special name such as ":memory:".
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error || path.empty()) return operation_failed();
  const std::string name = absolute.string();
  if (name.find('\0') != std::string::npos) return operation_failed();

  auto connection = storage::Connection::open(
      name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
  if (!connection) return operation_failed();
  if (sqlite3_busy_timeout(connection->handle(), kJournalBusyTimeoutMs) != SQLITE_OK) return operation_failed();
  // Every command opens and closes the file: a checkpoint at each close would cost several
  // syncs per command, so the write-ahead log is checkpointed as it grows instead.
  if (sqlite3_db_config(connection->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK) {
    return operation_failed();
  }

  {
    auto statement = storage::Statement::prepare(*connection, "PRAGMA user_version");
    if (!statement) return operation_failed();
    const auto row = statement->step();
    if (!row || !*row) return operation_failed();
    const auto version = statement->column_integer(0);
    if (!version) return operation_failed();
    if (*version != 0 && *version != 1) return fail(PlatformError::schema_unsupported());
  }
  // A failed statement leaves the batch's transaction open; closing the connection abandons it.
  if (!storage::execute_script(*connection, kJournalSchemaBatch)) return operation_failed();
  return std::move(*connection);
}

PlatformResult<Journal> read_reminder_journal(const storage::Connection& connection) {
  auto statement = storage::Statement::prepare(connection, "SELECT value FROM reminder_journal WHERE id=1");
  if (!statement) return operation_failed();
  const auto row = statement->step();
  if (!row) return operation_failed();
  if (!*row) return empty_journal();
  const auto text = statement->column_text(0);
  if (!text) return operation_failed();
  return journal_from_text(*text);
}

PlatformResult<void> write_reminder_journal(const storage::Connection& connection, const Journal& journal) {
  auto text = journal_to_text(journal);
  if (!text) return fail(text.error());
  auto statement = storage::Statement::prepare(
      connection,
      "INSERT INTO reminder_journal(id,value) VALUES(1,?1) ON CONFLICT(id) DO UPDATE SET value=excluded.value");
  if (!statement) return operation_failed();
  statement->bind_text(1, *text);
  const auto row = statement->step();
  if (!row || *row) return operation_failed();
  return {};
}

}  // namespace tessavorin::windows_reminders
