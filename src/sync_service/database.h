// The service's storage interface: connections that run prepared SQL with bound parameters
// inside transactions, implemented once for SQLite and once for PostgreSQL. Every SQL text is
// one statement of standard SQL written with "?" placeholders; each backend binds them its own
// way, so the same texts run unchanged on both.
//
// A Connection is used by one thread at a time; a Database hands out connections from a pool
// and is thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/expected.h"

namespace tessavorin::sync_service {

struct DbError {
  enum class Kind {
    Busy,      // lock wait exhausted, serialization failure or deadlock: the caller may retry
    Conflict,  // a unique or foreign-key constraint refused the change
    Io,        // anything else: connection lost, disk, SQL fault
  };
  Kind kind = Kind::Io;
  std::string message;  // the engine's message, for the log only
};

template <class T>
using DbResult = base::Expected<T, DbError>;

// A bound parameter: NULL, an integer or a text.
using DbValue = std::variant<std::monostate, std::int64_t, std::string>;

// One result row; every column comes back as its text form or nullopt for NULL.
class DbRow {
 public:
  explicit DbRow(std::vector<std::optional<std::string>> columns) : columns_(std::move(columns)) {}
  bool is_null(std::size_t index) const { return !columns_.at(index).has_value(); }
  // Precondition: not NULL.
  const std::string& text(std::size_t index) const { return *columns_.at(index); }
  // The column read as a decimal integer; 0 for NULL or text that is not one.
  std::int64_t integer(std::size_t index) const;
  std::optional<std::string> optional_text(std::size_t index) const { return columns_.at(index); }

 private:
  std::vector<std::optional<std::string>> columns_;
};

using DbRows = std::vector<DbRow>;

enum class Engine { Sqlite, Postgres };

class Connection {
 public:
  virtual ~Connection() = default;
  // Runs one statement; answers the rows it returned (none for statements without a result).
  virtual DbResult<DbRows> query(std::string_view sql, std::initializer_list<DbValue> params) = 0;
  DbResult<DbRows> query(std::string_view sql) { return query(sql, {}); }
  // A transaction that will write: SQLite takes its write lock at once ("BEGIN IMMEDIATE"), so
  // writers queue instead of failing their upgrade; PostgreSQL starts a read-committed one.
  virtual DbResult<void> begin_write() = 0;
  virtual DbResult<void> commit() = 0;
  virtual void rollback() = 0;  // failures ignored
  // Runs a fixed multi-statement script (schema migrations only).
  virtual DbResult<void> execute_script(std::string_view script) = 0;
  virtual Engine engine() const = 0;
  // False once the connection is broken; the pool then drops it instead of reusing it.
  virtual bool usable() const { return true; }
};

// Opens one connection of the configured backend.
using ConnectionFactory = std::function<DbResult<std::unique_ptr<Connection>>()>;

// Runs `work` in a write transaction, committing when it succeeds and rolling back otherwise.
// A Busy failure (of the work or of the commit) retries the whole transaction a few times.
template <class T>
DbResult<T> in_transaction(Connection& connection, const std::function<DbResult<T>(Connection&)>& work);

// A pool of connections of one backend.
class Database {
 public:
  Database(Engine engine, ConnectionFactory factory) : engine_(engine), factory_(std::move(factory)) {}
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  class Lease {
   public:
    Lease(Database& owner, std::unique_ptr<Connection> connection) : owner_(&owner), connection_(std::move(connection)) {}
    Lease(Lease&&) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    Connection& operator*() const { return *connection_; }
    Connection* operator->() const { return connection_.get(); }

   private:
    Database* owner_;
    std::unique_ptr<Connection> connection_;
  };

  // An idle connection of the pool, or a new one.
  DbResult<Lease> acquire();
  Engine engine() const { return engine_; }

 private:
  const Engine engine_;
  ConnectionFactory factory_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;  // guarded by mutex_
};

// Runs `work` in a write transaction on a pooled connection (see in_transaction).
template <class T>
DbResult<T> with_transaction(Database& database, const std::function<DbResult<T>(Connection&)>& work) {
  auto lease = database.acquire();
  if (!lease) return base::unexpected(lease.error());
  return in_transaction<T>(**lease, work);
}

template <class T>
DbResult<T> in_transaction(Connection& connection, const std::function<DbResult<T>(Connection&)>& work) {
  constexpr int kAttempts = 5;
  for (int attempt = 1;; ++attempt) {
    auto outcome = [&]() -> DbResult<T> {
      if (auto begun = connection.begin_write(); !begun) return base::unexpected(begun.error());
      auto result = work(connection);
      if (!result) {
        connection.rollback();
        return result;
      }
      if (auto committed = connection.commit(); !committed) {
        connection.rollback();
        return base::unexpected(committed.error());
      }
      return result;
    }();
    if (outcome || outcome.error().kind != DbError::Kind::Busy || attempt == kAttempts) return outcome;
  }
}

}  // namespace tessavorin::sync_service
