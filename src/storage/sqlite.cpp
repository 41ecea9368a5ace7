/*
 * Wraps the SQLite C calls so that result codes become StorageResult values and destructors
 * release the handles. A statement is prepared through its connection's cache, then bound, stepped
 * and read; when destroyed it goes back to its slot for the next use of the same text. Bind
 * failures wait in the statement until step() reports them. Transactions send BEGIN, COMMIT and
 * ROLLBACK through the same cache.
 */
#include "storage/sqlite.h"

#include <sqlite3.h>

#include "json/utf8.h"

namespace tessavorin::storage {
namespace {

StorageError failure(int result_code) { return StorageError::from_sqlite(result_code); }

}  // namespace

void Connection::Close::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

StorageResult<Connection> Connection::open(const std::string& filename, int flags) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(filename.c_str(), &raw, flags, nullptr);
  Connection connection(raw);  // closes the handle SQLite may return even on failure
  // Without a handle there is nothing to ask for an error code.
  if (raw == nullptr) return fail(StorageError::storage_io());
  // The extended code is read from the handle, so this has to happen while `connection` still
  // keeps it open.
  if (opened != SQLITE_OK) return fail(failure(sqlite3_extended_errcode(raw)));
  sqlite3_extended_result_codes(raw, 1);
  return connection;
}

StatementCache::~StatementCache() {
  for (const auto& [sql, slot] : slots_) sqlite3_finalize(slot.statement);
}

// Map nodes stay in place when others are added, so a Statement can keep a pointer to its slot.
// The lookup compares the view directly; a string is built only for a new text.
StatementCache::Slot& StatementCache::slot(std::string_view sql) {
  const auto found = slots_.find(sql);
  if (found != slots_.end()) return found->second;
  return slots_.emplace(std::string(sql), Slot{}).first->second;
}

void Statement::Release::operator()(sqlite3_stmt* statement) const {
  if (slot == nullptr) {
    sqlite3_finalize(statement);
    return;
  }
  // The result is ignored because sqlite3_reset only repeats a failure that step() has already
  // returned. Clearing the bindings keeps this user's values from reaching the next one.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  slot->in_use = false;
}

StorageResult<Statement> Statement::prepare(const Connection& connection, std::string_view sql) {
  StatementCache::Slot& slot = connection.statement_cache().slot(sql);
  if (slot.statement != nullptr && !slot.in_use) {
    slot.in_use = true;
    return Statement(slot.statement, &slot);
  }
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  const int prepared = sqlite3_prepare_v3(connection.handle(), sql.data(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &raw, &tail);
  // One statement per text: anything after the first is refused rather than ignored.
  if (prepared != SQLITE_OK || raw == nullptr || tail != sql.data() + sql.size()) {
    // Finalizing null does nothing, so this line serves a failed prepare and a refused text alike.
    sqlite3_finalize(raw);
    // An empty text or one with a tail can leave SQLITE_OK as the code, which names no failure to
    // map.
    return fail(prepared != SQLITE_OK ? failure(prepared) : StorageError::storage_io());
  }
  if (slot.statement != nullptr) return Statement(raw, nullptr);  // the cached one is in use
  slot.statement = raw;
  slot.in_use = true;
  return Statement(raw, &slot);
}

void Statement::note_bind(int result_code) {
  // Keeps the first failure: if parameters 2 and 4 both fail, the code of parameter 2 is reported.
  if (result_code != SQLITE_OK && bind_failure_ == 0) bind_failure_ = result_code;
}

void Statement::bind_text(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` need not live until the statement
  // runs.
  note_bind(sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bind_integer(int index, std::int64_t number) {
  note_bind(sqlite3_bind_int64(statement_.get(), index, number));
}

void Statement::bind_null(int index) { note_bind(sqlite3_bind_null(statement_.get(), index)); }

StorageResult<bool> Statement::step() {
  // Running anyway would use a parameter that was never set. The failure stays until reset()
  // clears it.
  if (bind_failure_ != 0) return fail(failure(bind_failure_));
  const int stepped = sqlite3_step(statement_.get());
  if (stepped == SQLITE_ROW) return true;
  if (stepped == SQLITE_DONE) return false;
  return fail(failure(stepped));
}

StorageResult<void> Statement::run() {
  for (;;) {
    const auto stepped = step();
    if (!stepped) return fail(stepped.error());
    if (!*stepped) return {};
  }
}

StorageResult<void> Statement::reset() {
  bind_failure_ = 0;
  sqlite3_clear_bindings(statement_.get());
  // After a failed step, sqlite3_reset returns that step's error again, so reset() then fails too.
  if (const int reset = sqlite3_reset(statement_.get()); reset != SQLITE_OK) return fail(failure(reset));
  return {};
}

bool Statement::column_is_null(int index) const {
  return sqlite3_column_type(statement_.get(), index) == SQLITE_NULL;
}

std::optional<std::string_view> Statement::column_text(int index) const {
  // The type is tested first because sqlite3_column_text would convert a number, giving "42" for
  // the integer 42.
  if (sqlite3_column_type(statement_.get(), index) != SQLITE_TEXT) return std::nullopt;
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), index));
  if (bytes == nullptr) return std::nullopt;  // out of memory
  // The length is asked for after the text, so it counts the UTF-8 bytes just returned. The view
  // points into SQLite's memory and ends with the next step, a reset or the statement's release.
  const std::string_view text(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), index)));
  if (!json::is_utf8(text)) return std::nullopt;
  return text;
}

std::optional<std::int64_t> Statement::column_integer(int index) const {
  // Without this test SQLite would convert other types, reading the text "abc" as 0.
  if (sqlite3_column_type(statement_.get(), index) != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_int64(statement_.get(), index);
}

StorageResult<void> execute(const Connection& connection, std::string_view sql) {
  auto statement = Statement::prepare(connection, sql);
  if (!statement) return fail(statement.error());
  return statement->run();
}

StorageResult<void> execute_script(const Connection& connection, std::string_view script) {
  const char* next = script.data();
  const char* const end = script.data() + script.size();
  while (next < end) {
    sqlite3_stmt* raw = nullptr;
    // Each prepare moves `next` past the statement it compiled: for "A; B;" the first pass leaves
    // it at " B;".
    const int prepared = sqlite3_prepare_v2(connection.handle(), next, static_cast<int>(end - next), &raw, &next);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    if (prepared != SQLITE_OK) return fail(failure(prepared));
    if (raw == nullptr) continue;  // whitespace after the last statement
    int stepped;
    while ((stepped = sqlite3_step(raw)) == SQLITE_ROW) {
    }
    if (stepped != SQLITE_DONE) return fail(failure(stepped));
  }
  return {};
}

StorageResult<Transaction> Transaction::begin(const Connection& connection, Kind kind) {
  const auto begun = execute(connection, kind == Kind::Immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
  if (!begun) return fail(begun.error());
  // The transaction keeps the connection's address, so the connection must not move while it is
  // open.
  return Transaction(connection);
}

StorageResult<void> Transaction::commit() {
  auto committed = execute(*connection_, "COMMIT");
  if (!committed) {
    // A COMMIT that fails as busy leaves the transaction open, so it is ended here.
    rollback_if_open();
    return committed;
  }
  // Tells the destructor that nothing is left to roll back.
  connection_ = nullptr;
  return {};
}

void Transaction::rollback_if_open() {
  // SQLite itself ends the transaction after some failures; only an open one is rolled back.
  if (connection_ != nullptr && sqlite3_get_autocommit(connection_->handle()) == 0) {
    (void)execute(*connection_, "ROLLBACK");
  }
  connection_ = nullptr;
}

}  // namespace tessavorin::storage
