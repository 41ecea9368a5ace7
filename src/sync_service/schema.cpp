/*
 * Holds the schema as an ordered list of numbered migrations and brings a database up to the last
 * of them. The migration run creates its bookkeeping table, refuses a database that is ahead of
 * the list, then walks the list and lets each entry claim its version row before its statements
 * run. Claim and statements share one transaction, which is what lets several processes start
 * together. A separate reset empties the data tables in one transaction and keeps the schema.
 */
#include "sync_service/schema.h"

#include <array>
#include <string_view>

namespace tessavorin::sync_service {
namespace {

// One schema step. Entries of the fixed array that a migration leaves out are empty views, and the
// first empty one ends the list, so an empty statement in the middle would hide those after it. A
// step with more than 16 statements does not compile until the array grows.
struct Migration {
  std::int64_t version;
  std::string_view statements[16];
};

// Append only: a shipped migration never changes.
const std::array kMigrations = {
    Migration{1,
              {
                  "CREATE TABLE accounts ("
                  " id TEXT PRIMARY KEY,"
                  " email TEXT NOT NULL UNIQUE,"
                  " password_hash TEXT NOT NULL,"
                  " created_at BIGINT NOT NULL,"
                  " change_seq BIGINT NOT NULL DEFAULT 0)",
                  "CREATE TABLE sessions ("
                  " id TEXT PRIMARY KEY,"
                  " account_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,"
                  " token_hash TEXT NOT NULL UNIQUE,"
                  " created_at BIGINT NOT NULL,"
                  " last_seen_at BIGINT NOT NULL,"
                  " expires_at BIGINT NOT NULL,"
                  " expires_cap BIGINT NOT NULL)",
                  "CREATE INDEX sessions_by_account ON sessions (account_id, last_seen_at)",
                  "CREATE TABLE invitations ("
                  " code_hash TEXT PRIMARY KEY,"
                  " created_at BIGINT NOT NULL,"
                  " expires_at BIGINT NOT NULL,"
                  " used_at BIGINT,"
                  " account_id TEXT)",
                  "CREATE TABLE email_codes ("
                  " email TEXT NOT NULL,"
                  " purpose TEXT NOT NULL,"
                  " code_mac TEXT NOT NULL,"
                  " invitation_hash TEXT,"
                  " expires_at BIGINT NOT NULL,"
                  " attempts_left SMALLINT NOT NULL,"
                  " PRIMARY KEY (email, purpose))",
                  "CREATE TABLE mail_outbox ("
                  " id TEXT PRIMARY KEY,"
                  " recipient TEXT NOT NULL,"
                  " subject TEXT NOT NULL,"
                  " body TEXT NOT NULL,"
                  " created_at BIGINT NOT NULL,"
                  " sent_at BIGINT)",
                  "CREATE INDEX mail_outbox_by_recipient ON mail_outbox (recipient, created_at)",
                  "CREATE TABLE rate_limits ("
                  " bucket TEXT PRIMARY KEY,"
                  " window_start BIGINT NOT NULL,"
                  " hits BIGINT NOT NULL)",
                  "CREATE TABLE server_keys ("
                  " name TEXT PRIMARY KEY,"
                  " value TEXT NOT NULL)",
              }},
    Migration{2,
              {
                  "CREATE TABLE records ("
                  " account_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,"
                  " record_id TEXT NOT NULL,"
                  " version BIGINT NOT NULL,"
                  " schema_version SMALLINT NOT NULL,"
                  " content TEXT NOT NULL,"
                  " change_seq BIGINT NOT NULL,"
                  " updated_at BIGINT NOT NULL,"
                  " PRIMARY KEY (account_id, record_id))",
                  "CREATE INDEX records_by_change ON records (account_id, change_seq)",
                  "CREATE TABLE mutations ("
                  " account_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,"
                  " mutation_id TEXT NOT NULL,"
                  " request_hash TEXT NOT NULL,"
                  " record_id TEXT NOT NULL,"
                  " result_version BIGINT NOT NULL,"
                  " content TEXT NOT NULL,"
                  " device_id TEXT NOT NULL,"
                  " applied_at BIGINT NOT NULL,"
                  " PRIMARY KEY (account_id, mutation_id))",
              }},
};

// Tables emptied by a development reset, children before parents.
constexpr std::array<std::string_view, 8> kDataTables = {
    "DELETE FROM mutations",   "DELETE FROM records",     "DELETE FROM sessions",
    "DELETE FROM email_codes", "DELETE FROM mail_outbox", "DELETE FROM invitations",
    "DELETE FROM rate_limits", "DELETE FROM accounts"};

}  // namespace

// Can be called at every start: versions already recorded are skipped one by one, so a database at
// version 1 gets only migration 2, and an up-to-date one gets no schema statements at all.
DbResult<void> migrate(Connection& connection, std::int64_t now_ms) {
  constexpr std::string_view kCreate =
      "CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY, applied_at BIGINT NOT NULL)";
  // Two processes creating the table at once on PostgreSQL: the loser sees a conflict; the
  // table exists afterwards either way.
  if (auto created = connection.execute_script(kCreate); !created) {
    // Only a second failure in a row is reported, since a lost race cannot repeat once the table
    // is there.
    if (auto again = connection.execute_script(kCreate); !again) return again;
  }
  auto newest = connection.query("SELECT MAX(version) FROM schema_migrations");
  if (!newest) return base::unexpected(newest.error());
  // Compares with the last list entry, so the list must stay in ascending order. With migrations 1
  // and 2 known, a recorded 3 is refused before any schema statement runs.
  if (!newest->empty() && newest->front().integer(0) > kMigrations.back().version) {
    return base::unexpected(DbError{DbError::Kind::Io, "the database was written by a newer service"});
  }
  // List order is execution order; a later migration may build on tables of an earlier one, as
  // records refers to accounts.
  for (const auto& migration : kMigrations) {
    auto applied = in_transaction<bool>(connection, [&](Connection& c) -> DbResult<bool> {
      // Inserting the version row is the claim. On PostgreSQL a second process inserting the same
      // version waits for the first one's transaction: if that commits, the conflict clause yields
      // no row here; if it rolls back, this insert succeeds and the work is done here.
      auto claimed = c.query(
          "INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?) ON CONFLICT (version) DO NOTHING "
          "RETURNING version",
          {migration.version, now_ms});
      if (!claimed) return base::unexpected(claimed.error());
      // No returned row means the version is already recorded. False is a normal outcome, not an
      // error, and the loop goes on to the next migration.
      if (claimed->empty()) return false;
      for (const auto statement : migration.statements) {
        if (statement.empty()) break;
        // A failure leaves as an error rather than as false, so it cannot be mistaken for a
        // migration that was already applied.
        if (auto done = c.execute_script(statement); !done) return base::unexpected(done.error());
      }
      return true;
    });
    // Stops at the first failure, so no later migration runs on top of a missing one.
    if (!applied) return base::unexpected(applied.error());
  }
  return {};
}

// Works through a fixed list of tables, so a table added by a new migration is emptied only if it
// is also added there, ahead of the tables it refers to. Version rows stay, so the next migration
// run does not try to create existing tables.
DbResult<void> clear_all_data(Connection& connection) {
  auto cleared = in_transaction<bool>(connection, [](Connection& c) -> DbResult<bool> {
    for (const auto statement : kDataTables) {
      if (auto done = c.query(statement); !done) return base::unexpected(done.error());
    }
    return true;
  });
  if (!cleared) return base::unexpected(cleared.error());
  return {};
}

}  // namespace tessavorin::sync_service
