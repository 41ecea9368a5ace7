// RAII handles over SQLite for the workspace store: a connection, its prepared statements and
// its transactions. Every SQL text is one statement (the schema script excepted) whose values
// are bound as parameters. Failures come back as StorageError: STORAGE_BUSY for a busy or
// locked database, STORAGE_IO for any other SQLite failure and for a column that does not
// convert (wrong type, text that is not UTF-8).
//
// Connections are opened without SQLite's own mutex: a connection, and every statement and
// transaction on it, is used by one thread at a time (the WorkspaceStore lock sees to that).
// A connection keeps the statements it prepared for reuse; a statement must not outlive its
// connection.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "storage/storage_error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tessavorin::storage {

// The prepared statements of one connection, one per SQL text, kept for reuse: preparing is
// most of the CPU cost of a small transaction.
class StatementCache {
 public:
  struct Slot {
    sqlite3_stmt* statement = nullptr;  // prepared on first use
    bool in_use = false;
  };

  StatementCache() = default;
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  ~StatementCache();  // finalizes every kept statement

  // The slot of `sql`, created empty on first use. Its address never changes.
  Slot& slot(std::string_view sql);

 private:
  std::map<std::string, Slot, std::less<>> slots_;
};

class Connection {
 public:
  // Opens `filename` with the sqlite3_open_v2 `flags`; extended result codes are on.
  static StorageResult<Connection> open(const std::string& filename, int flags);

  sqlite3* handle() const { return db_.get(); }
  StatementCache& statement_cache() const { return *cache_; }

 private:
  struct Close {
    void operator()(sqlite3* db) const;
  };
  explicit Connection(sqlite3* db) : db_(db), cache_(std::make_unique<StatementCache>()) {}

  // Declared in this order so the cached statements are finalized before the database closes.
  std::unique_ptr<sqlite3, Close> db_;
  std::unique_ptr<StatementCache> cache_;  // on the heap: stays put when the connection moves
};

class Statement {
 public:
  // Takes the statement from the connection's cache, or prepares it (and keeps it there).
  static StorageResult<Statement> prepare(const Connection& connection, std::string_view sql);

  // Binds parameter `index` (from 1); a failure is reported by the next step().
  void bind_text(int index, std::string_view text);
  void bind_integer(int index, std::int64_t number);
  void bind_null(int index);

  // Advances to the next row: true when a row is ready, false when the statement is done.
  StorageResult<bool> step();
  // Steps to the end, ignoring any rows.
  StorageResult<void> run();
  // Makes the statement ready to run again with new bindings.
  StorageResult<void> reset();

  // Columns of the current row (index from 0).
  bool column_is_null(int index) const;
  // The text of a TEXT column holding well-formed UTF-8; nullopt otherwise.
  std::optional<std::string_view> column_text(int index) const;
  // The value of an INTEGER column; nullopt otherwise.
  std::optional<std::int64_t> column_integer(int index) const;

 private:
  // Resets a cached statement and frees its slot; finalizes one the cache does not keep (a
  // second statement of a text whose cached one was in use).
  struct Release {
    StatementCache::Slot* slot;
    void operator()(sqlite3_stmt* statement) const;
  };
  Statement(sqlite3_stmt* statement, StatementCache::Slot* slot) : statement_(statement, Release{slot}) {}
  void note_bind(int result_code);

  std::unique_ptr<sqlite3_stmt, Release> statement_;
  int bind_failure_ = 0;  // the first failed bind's result code, 0 when none failed
};

// Prepares and runs one statement that takes no parameters.
StorageResult<void> execute(const Connection& connection, std::string_view sql);

// Runs each statement of `script` in turn; for fixed texts only, such as the schema.
StorageResult<void> execute_script(const Connection& connection, std::string_view script);

// An open transaction. Rolled back when destroyed while still open, so every early return
// leaves the database as it was; a failure of that rollback is ignored.
class Transaction {
 public:
  enum class Kind { Deferred, Immediate };

  // "BEGIN DEFERRED" or "BEGIN IMMEDIATE"; the latter waits up to the busy timeout for the
  // write lock.
  static StorageResult<Transaction> begin(const Connection& connection, Kind kind);

  Transaction(Transaction&& other) noexcept : connection_(std::exchange(other.connection_, nullptr)) {}
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction() { rollback_if_open(); }

  // "COMMIT"; when it fails, "ROLLBACK" follows and the commit's failure is returned.
  StorageResult<void> commit();

 private:
  explicit Transaction(const Connection& connection) : connection_(&connection) {}
  void rollback_if_open();

  const Connection* connection_;  // null once committed or moved from
};

}  // namespace tessavorin::storage
