/*
 * Runs the service's SQL on PostgreSQL through libpq. The factory opens a session, quietens its
 * notices, checks its collation and only then hands it out. A query is prepared on first use with
 * its placeholders renumbered, then executed with its parameters as text, and its result is copied
 * into rows. Failures are sorted by SQLSTATE, so callers can tell contention and constraint
 * violations from the rest. Transaction commands and scripts skip the prepared path.
 */
#include "sync_service/postgres_database.h"

#include <map>

#include <libpq-fe.h>

namespace tessavorin::sync_service {
namespace {

struct ClearResult {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;

// Serialization failures, deadlocks and unavailable locks are Busy, and the integrity class 23 is
// Conflict: 23505, a unique violation, is one. Other states keep DbError's default kind. A null
// result has no state, so the message then comes from the connection.
DbError error_of(PGconn* conn, const PGresult* result) {
  DbError error;
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const std::string_view sqlstate = state ? state : "";
  if (sqlstate == "40001" || sqlstate == "40P01" || sqlstate == "55P03") {
    error.kind = DbError::Kind::Busy;
  } else if (sqlstate.starts_with("23")) {
    error.kind = DbError::Kind::Conflict;
  }
  error.message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
  while (!error.message.empty() && error.message.back() == '\n') error.message.pop_back();
  return error;
}

class PostgresConnection final : public Connection {
 public:
  using Connection::query;
  explicit PostgresConnection(PGconn* conn) : conn_(conn) {}
  ~PostgresConnection() override { PQfinish(conn_); }

  DbResult<DbRows> query(std::string_view sql, std::initializer_list<DbValue> params) override {
    auto name = prepare(sql);
    if (!name) return base::unexpected(name.error());
    std::vector<std::string> texts;
    // The reserve is required: values holds pointers into texts, and a reallocation would move
    // short strings, whose characters can lie inside the string object, leaving those pointers
    // dangling.
    texts.reserve(params.size());
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& param : params) {
      if (const auto* number = std::get_if<std::int64_t>(&param)) {
        texts.push_back(std::to_string(*number));
        values.push_back(texts.back().c_str());
      } else if (const auto* text = std::get_if<std::string>(&param)) {
        texts.push_back(*text);
        values.push_back(texts.back().c_str());
      } else {
        texts.emplace_back();
        values.push_back(nullptr);
      }
    }
    Result result(PQexecPrepared(conn_, name->c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                                 nullptr, 0));
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) return base::unexpected(error_of(conn_, result.get()));
    DbRows rows;
    const int count = PQntuples(result.get());
    const int fields = PQnfields(result.get());
    rows.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
      std::vector<std::optional<std::string>> columns;
      columns.reserve(static_cast<std::size_t>(fields));
      for (int field = 0; field < fields; ++field) {
        // PQgetvalue gives an empty string for NULL, so only this test tells the two apart.
        if (PQgetisnull(result.get(), row, field)) {
          columns.emplace_back();
        } else {
          columns.emplace_back(std::string(PQgetvalue(result.get(), row, field),
                                           static_cast<std::size_t>(PQgetlength(result.get(), row, field))));
        }
      }
      rows.emplace_back(std::move(columns));
    }
    return rows;
  }

  DbResult<void> begin_write() override { return execute_script("BEGIN"); }
  DbResult<void> commit() override { return execute_script("COMMIT"); }
  // An aborted transaction is not idle, so it gets its ROLLBACK. On a broken connection the
  // command fails too, and that error is dropped.
  void rollback() override {
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) (void)execute_script("ROLLBACK");
  }
  // PQexec, unlike PQprepare, accepts several statements separated by semicolons; it stops at the
  // first one that fails.
  DbResult<void> execute_script(std::string_view script) override {
    const std::string text(script);
    Result result(PQexec(conn_, text.c_str()));
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) return base::unexpected(error_of(conn_, result.get()));
    return {};
  }
  Engine engine() const override { return Engine::Postgres; }
  bool usable() const override { return PQstatus(conn_) == CONNECTION_OK; }

 private:
  DbResult<std::string> prepare(std::string_view sql) {
    if (auto found = statements_.find(sql); found != statements_.end()) return found->second;
    std::string name = "s" + std::to_string(statements_.size() + 1);
    const std::string numbered = number_placeholders(sql);
    Result result(PQprepare(conn_, name.c_str(), numbered.c_str(), 0, nullptr));
    if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK) return base::unexpected(error_of(conn_, result.get()));
    // Stored only after success, so a statement that failed is prepared again next time. Prepared
    // statements belong to the session and outlive a rollback, so the entry stays valid as long as
    // the connection does.
    statements_.emplace(std::string(sql), name);
    return name;
  }

  PGconn* conn_;
  std::map<std::string, std::string, std::less<>> statements_;
};

}  // namespace

// A doubled quote inside a literal flips the flag twice, so the text after it still counts as
// quoted. For example, "a = ? AND b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2".
std::string number_placeholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int next = 1;
  bool quoted = false;
  for (const char c : sql) {
    if (c == '\'') quoted = !quoted;
    if (c == '?' && !quoted) {
      out += '$';
      out += std::to_string(next++);
    } else {
      out += c;
    }
  }
  return out;
}

ConnectionFactory postgres_connections(std::string conninfo) {
  return [conninfo = std::move(conninfo)]() -> DbResult<std::unique_ptr<Connection>> {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    if (!conn) return base::unexpected(DbError{DbError::Kind::Io, "out of memory"});
    // Wrapped before the status check, because a failed connection must also be passed to
    // PQfinish; the destructor does that on each error return below.
    auto connection = std::make_unique<PostgresConnection>(conn);
    if (PQstatus(conn) != CONNECTION_OK) {
      std::string message = PQerrorMessage(conn);
      while (!message.empty() && message.back() == '\n') message.pop_back();
      return base::unexpected(DbError{DbError::Kind::Io, message});
    }
    if (auto quiet = connection->execute_script("SET client_min_messages = warning"); !quiet) {
      return base::unexpected(quiet.error());
    }
    auto collation = connection->query("SELECT datcollate FROM pg_database WHERE datname = current_database()");
    if (!collation) return base::unexpected(collation.error());
    if (collation->empty() || collation->front().is_null(0) ||
        (collation->front().text(0) != "C" && collation->front().text(0) != "POSIX")) {
      return base::unexpected(DbError{DbError::Kind::Io, "the database must use the C collation"});
    }
    return std::unique_ptr<Connection>(std::move(connection));
  };
}

}  // namespace tessavorin::sync_service
