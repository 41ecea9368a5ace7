// The delivery agent's view of the notification file ("notifications.sqlite3", see
// windows_api/file_notifications.h): the scheduled toasts it delivers, and the notifications
// it shows, kept in a table of its own, "agent_shown", beside the history row of each:
//   agent_shown(history_seq, notification_id, server)
// `server` names the notification server that gave the id (bus and owner), so that ids given
// by an earlier login or server are recognised as ended.
//
// A delivery moves the scheduled row into the history (popup 1) and records the shown
// notification in one transaction; when the host removed the row meanwhile nothing is moved.
// A shown notification whose history row the host removed is "cleared". Every failure is a
// value (false, none).
//
// One thread; one connection held for the agent's life.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "reminder_agent/delivery_plan.h"
#include "storage/sqlite.h"

namespace tessavorin::reminder_agent {

struct ScheduledToast {
  std::int64_t seq = 0;
  DateTime delivery = 0;
  std::string content;
};

struct ShownNotification {
  std::int64_t history_seq = 0;
  std::uint32_t notification_id = 0;
  std::string server;
  bool cleared = false;  // the host removed its history row
};

class AgentQueue {
 public:
  // The file in `folder`; none when it does not exist yet or cannot be opened.
  static std::optional<AgentQueue> open(const std::filesystem::path& folder);

  // Every scheduled toast; none on a read failure. A file without the tables yet holds none.
  std::optional<std::vector<ScheduledToast>> scheduled() const;
  std::optional<std::vector<ShownNotification>> shown() const;

  // Removes scheduled rows unshown.
  bool drop_scheduled(const std::vector<std::int64_t>& seqs);
  // Moves the scheduled row into the history as shown by `notification_id` of `server`: true
  // when moved, false when the row is gone (removed by the host), none on failure.
  std::optional<bool> record_delivery(std::int64_t seq, std::uint32_t notification_id, const std::string& server);
  // The content of a history row; none when it is gone or on failure.
  std::optional<std::string> history_content(std::int64_t history_seq) const;
  // Forgets a shown notification and removes its history row.
  bool forget_shown(std::int64_t history_seq);
  // Whether anything is scheduled or shown; none on a read failure.
  std::optional<bool> anything_left() const;

 private:
  explicit AgentQueue(storage::Connection connection) : connection_(std::move(connection)) {}
  bool has_tables() const;
  bool ensure_shown_table();

  storage::Connection connection_;
};

}  // namespace tessavorin::reminder_agent
