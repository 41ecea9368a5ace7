/*
 * Implements the service's storage connection on SQLite's C API. The factory opens a handle,
 * configures it and wraps it in a connection that owns it. Statements, including BEGIN, COMMIT and
 * ROLLBACK, pass through query, which takes a compiled statement from a per-connection cache,
 * binds, steps and collects rows as optional text. Scripts bypass the cache. SQLite failures
 * become DbError values whose kind separates lock contention and constraint violations from the
 * rest.
 */
#include "sync_service/sqlite_database.h"

#include <map>

#include <sqlite3.h>

namespace tessavorin::sync_service {
namespace {

constexpr int kBusyTimeoutMs = 10000;

// The low byte of an extended result code is its primary code, so variants share one kind: 517
// (SQLITE_BUSY_SNAPSHOT) & 0xff is 5, SQLITE_BUSY.
DbError error_of(sqlite3* db, int code) {
  DbError error;
  const int primary = code & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
    error.kind = DbError::Kind::Busy;
  } else if (primary == SQLITE_CONSTRAINT) {
    error.kind = DbError::Kind::Conflict;
  }
  // A failed open can leave no handle to ask, so the text then comes from the code alone.
  error.message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return error;
}

class SqliteConnection final : public Connection {
 public:
  using Connection::query;
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  ~SqliteConnection() override {
    // Statements go first: sqlite3_close_v2 keeps a connection alive while unfinalized statements
    // remain.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
  }

  DbResult<DbRows> query(std::string_view sql, std::initializer_list<DbValue> params) override {
    auto prepared = prepare(sql);
    if (!prepared) return base::unexpected(prepared.error());
    sqlite3_stmt* statement = *prepared;
    // Runs on every exit, errors included. A statement left mid-step would hold its locks, and the
    // cached statement must be reset before its next use can bind values.
    struct Reset {
      sqlite3_stmt* statement;
      ~Reset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
      }
    } reset{statement};
    // SQLite numbers parameters from 1.
    int index = 1;
    for (const auto& param : params) {
      int code = SQLITE_OK;
      if (const auto* number = std::get_if<std::int64_t>(&param)) {
        code = sqlite3_bind_int64(statement, index, *number);
      } else if (const auto* text = std::get_if<std::string>(&param)) {
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
        code = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
      } else {
        code = sqlite3_bind_null(statement, index);
      }
      if (code != SQLITE_OK) return base::unexpected(error_of(db_, code));
      ++index;
    }
    DbRows rows;
    for (;;) {
      const int code = sqlite3_step(statement);
      if (code == SQLITE_DONE) break;
      if (code != SQLITE_ROW) return base::unexpected(error_of(db_, sqlite3_extended_errcode(db_)));
      const int count = sqlite3_column_count(statement);
      std::vector<std::optional<std::string>> columns;
      columns.reserve(static_cast<std::size_t>(count));
      for (int column = 0; column < count; ++column) {
        if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
          columns.emplace_back();
        } else {
          // The text call comes before the byte count because it may convert the value, and the
          // count must describe the converted form. Using the count keeps embedded NUL bytes.
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
          columns.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
        }
      }
      rows.emplace_back(std::move(columns));
    }
    return rows;
  }

  // IMMEDIATE takes the write lock up front, so contention shows here, not at a later write inside
  // the transaction.
  DbResult<void> begin_write() override { return run("BEGIN IMMEDIATE"); }
  DbResult<void> commit() override { return run("COMMIT"); }
  void rollback() override {
    // SQLite ends the transaction itself on some errors; a ROLLBACK after that would fail.
    if (!sqlite3_get_autocommit(db_)) (void)run("ROLLBACK");
  }
  DbResult<void> execute_script(std::string_view script) override {
    const std::string text(script);
    const int code = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return base::unexpected(error_of(db_, code));
    return {};
  }
  Engine engine() const override { return Engine::Sqlite; }

 private:
  // Entries stay until the connection closes, so SQL text should be constant, with values passed
  // as parameters. Only the first statement of the text is compiled.
  DbResult<sqlite3_stmt*> prepare(std::string_view sql) {
    if (auto found = statements_.find(sql); found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                        &statement, nullptr);
    if (code != SQLITE_OK) return base::unexpected(error_of(db_, code));
    statements_.emplace(std::string(sql), statement);
    return statement;
  }

  DbResult<void> run(std::string_view sql) {
    auto rows = query(sql);
    if (!rows) return base::unexpected(rows.error());
    return {};
  }

  sqlite3* db_;
  // The transparent comparator lets a string_view be looked up without building a string.
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

}  // namespace

ConnectionFactory sqlite_connections(std::string path) {
  return [path = std::move(path)]() -> DbResult<std::unique_ptr<Connection>> {
    sqlite3* db = nullptr;
    // NOMUTEX drops SQLite's own locking of the handle: two threads must not use one connection at
    // once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
      // The message belongs to the handle, so it is read before closing; a handle may exist even
      // after a failed open.
      DbError error = error_of(db, code);
      sqlite3_close_v2(db);
      return base::unexpected(error);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    auto connection = std::make_unique<SqliteConnection>(db);
    if (auto set = connection->execute_script(
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
        !set) {
      // The connection already owns the handle and closes it on this return.
      return base::unexpected(set.error());
    }
    return std::unique_ptr<Connection>(std::move(connection));
  };
}

}  // namespace tessavorin::sync_service
