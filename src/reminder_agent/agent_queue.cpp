/*
 * Reads and changes the notification database over one SQLite connection. The readers step a
 * prepared statement to its end and copy the rows out; a column that yields no value fails the
 * whole read instead of skipping the row. Writers that touch several rows begin an immediate
 * transaction and commit as their last step. A record in agent_shown points at its history row by
 * seq, so record_delivery adds the two together and forget_shown removes them together.
 */
#include "reminder_agent/agent_queue.h"

#include <sqlite3.h>

#include <system_error>

namespace tessavorin::reminder_agent {
namespace {

// Another process writes the same file, so a locked database is waited for up to 5 seconds before
// a call fails. The wait blocks the calling thread, and with it the agent's main loop.
constexpr int kBusyTimeoutMs = 5000;
constexpr std::string_view kFileName = "notifications.sqlite3";
constexpr std::string_view kShownTable =
    "CREATE TABLE IF NOT EXISTS agent_shown(history_seq INTEGER PRIMARY KEY, notification_id INTEGER NOT NULL, "
    "server TEXT NOT NULL)";

// Three answers: none when the lookup failed, false when no row matched, true when the table is
// there.
std::optional<bool> table_exists(const storage::Connection& connection, std::string_view name) {
  auto statement = storage::Statement::prepare(connection, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1");
  if (!statement) return std::nullopt;
  statement->bind_text(1, name);
  const auto row = statement->step();
  if (!row) return std::nullopt;
  return *row;
}

}  // namespace

std::optional<AgentQueue> AgentQueue::open(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kFileName;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  // Without SQLITE_OPEN_CREATE a file that vanishes after the check above is not made anew as an
  // empty database. NOMUTEX drops SQLite's own lock on the connection, so one thread at a time may
  // use it.
  auto connection = storage::Connection::open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  if (!connection) return std::nullopt;
  if (sqlite3_busy_timeout(connection->handle(), kBusyTimeoutMs) != SQLITE_OK) return std::nullopt;
  // A connection setting, not stored in the file, so it is made at every open. A commit then
  // reaches the disk before it returns, and a recorded delivery outlasts a power cut.
  if (!storage::execute(*connection, "PRAGMA synchronous=FULL")) return std::nullopt;
  return AgentQueue(std::move(*connection));
}

bool AgentQueue::has_tables() const {
  const auto scheduled = table_exists(connection_, "scheduled");
  const auto history = table_exists(connection_, "history");
  return scheduled.value_or(false) && history.value_or(false);
}

// Harmless to repeat, so record_delivery calls it every time. The primary key allows one record
// per history row.
bool AgentQueue::ensure_shown_table() { return static_cast<bool>(storage::execute(connection_, kShownTable)); }

std::optional<std::vector<ScheduledToast>> AgentQueue::scheduled() const {
  std::vector<ScheduledToast> rows;
  if (!has_tables()) return rows;
  // plan_delivery sorts stably, so toasts with equal delivery times go out in this seq order.
  auto statement = storage::Statement::prepare(connection_, "SELECT seq,delivery,content FROM scheduled ORDER BY seq");
  if (!statement) return std::nullopt;
  for (;;) {
    const auto row = statement->step();
    if (!row) return std::nullopt;
    if (!*row) break;
    const auto seq = statement->column_integer(0);
    const auto delivery = statement->column_integer(1);
    const auto content = statement->column_text(2);
    if (!seq || !delivery || !content) return std::nullopt;
    // Copied, because SQLite's column text lasts only until the next step.
    rows.push_back({*seq, *delivery, std::string(*content)});
  }
  return rows;
}

std::optional<std::vector<ShownNotification>> AgentQueue::shown() const {
  std::vector<ShownNotification> rows;
  const auto exists = table_exists(connection_, "agent_shown");
  if (!exists) return std::nullopt;
  // Without agent_shown nothing was delivered yet, and the join below needs the history table.
  if (!*exists || !has_tables()) return rows;
  // The left join keeps records whose history row is gone and marks them with 1. With records 7
  // and 9 but only history row 9, record 7 comes back cleared and 9 does not.
  auto statement = storage::Statement::prepare(
      connection_,
      "SELECT s.history_seq,s.notification_id,s.server,h.seq IS NULL FROM agent_shown s "
      "LEFT JOIN history h ON h.seq=s.history_seq ORDER BY s.history_seq");
  if (!statement) return std::nullopt;
  for (;;) {
    const auto row = statement->step();
    if (!row) return std::nullopt;
    if (!*row) break;
    const auto seq = statement->column_integer(0);
    const auto id = statement->column_integer(1);
    const auto server = statement->column_text(2);
    const auto cleared = statement->column_integer(3);
    // SQLite integers have 64 bits. Without the range check the cast below would wrap, and
    // 4294967297 would pass as notification 1.
    if (!seq || !id || !server || !cleared || *id < 0 || *id > UINT32_MAX) return std::nullopt;
    rows.push_back({*seq, static_cast<std::uint32_t>(*id), std::string(*server), *cleared != 0});
  }
  return rows;
}

bool AgentQueue::drop_scheduled(const std::vector<std::int64_t>& seqs) {
  // The agent calls this on every pass, mostly with nothing expired; no write lock is taken then.
  if (seqs.empty()) return true;
  auto transaction = storage::Transaction::begin(connection_, storage::Transaction::Kind::Immediate);
  if (!transaction) return false;
  for (const std::int64_t seq : seqs) {
    auto statement = storage::Statement::prepare(connection_, "DELETE FROM scheduled WHERE seq=?1");
    if (!statement) return false;
    statement->bind_integer(1, seq);
    // A seq whose row is already gone deletes nothing and is no failure.
    if (!statement->run()) return false;
  }
  return static_cast<bool>(transaction->commit());
}

std::optional<bool> AgentQueue::record_delivery(std::int64_t seq, std::uint32_t notification_id,
                                                const std::string& server) {
  if (!ensure_shown_table()) return std::nullopt;
  auto transaction = storage::Transaction::begin(connection_, storage::Transaction::Kind::Immediate);
  if (!transaction) return std::nullopt;
  auto move = storage::Statement::prepare(
      connection_,
      "INSERT INTO history(tag,toast_group,content,popup,expires) "
      "SELECT tag,toast_group,content,1,NULL FROM scheduled WHERE seq=?1");
  if (!move) return std::nullopt;
  move->bind_integer(1, seq);
  if (!move->run()) return std::nullopt;
  // Counts the rows of the insert above, so it must be read before the delete runs. Zero means the
  // select found no scheduled row; the return skips the commit.
  if (sqlite3_changes(connection_.handle()) == 0) return false;
  // The key the history row was just given; it differs from the scheduled seq and ties the
  // agent_shown record to that row.
  const std::int64_t history_seq = sqlite3_last_insert_rowid(connection_.handle());
  auto remove = storage::Statement::prepare(connection_, "DELETE FROM scheduled WHERE seq=?1");
  if (!remove) return std::nullopt;
  remove->bind_integer(1, seq);
  if (!remove->run()) return std::nullopt;
  auto shown = storage::Statement::prepare(
      connection_, "INSERT INTO agent_shown(history_seq,notification_id,server) VALUES(?1,?2,?3)");
  if (!shown) return std::nullopt;
  shown->bind_integer(1, history_seq);
  shown->bind_integer(2, notification_id);
  shown->bind_text(3, server);
  if (!shown->run()) return std::nullopt;
  if (!transaction->commit()) return std::nullopt;
  return true;
}

std::optional<std::string> AgentQueue::history_content(std::int64_t history_seq) const {
  auto statement = storage::Statement::prepare(connection_, "SELECT content FROM history WHERE seq=?1");
  if (!statement) return std::nullopt;
  statement->bind_integer(1, history_seq);
  const auto row = statement->step();
  if (!row || !*row) return std::nullopt;
  const auto content = statement->column_text(0);
  if (!content) return std::nullopt;
  return std::string(*content);
}

bool AgentQueue::forget_shown(std::int64_t history_seq) {
  auto transaction = storage::Transaction::begin(connection_, storage::Transaction::Kind::Immediate);
  if (!transaction) return false;
  // For a cleared notification the second delete finds no row and still succeeds.
  for (const char* sql : {"DELETE FROM agent_shown WHERE history_seq=?1", "DELETE FROM history WHERE seq=?1"}) {
    auto statement = storage::Statement::prepare(connection_, sql);
    if (!statement) return false;
    statement->bind_integer(1, history_seq);
    if (!statement->run()) return false;
  }
  return static_cast<bool>(transaction->commit());
}

// A failed read stays apart from "nothing left", since the agent ends on the latter. Cleared
// notifications count as shown until they are forgotten.
std::optional<bool> AgentQueue::anything_left() const {
  const auto scheduled = this->scheduled();
  const auto shown = this->shown();
  if (!scheduled || !shown) return std::nullopt;
  return !scheduled->empty() || !shown->empty();
}

}  // namespace tessavorin::reminder_agent
