// The shared state the setup step registers for the commands: created once on the main
// thread before any command runs, then only read.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "storage/workspace_store.h"
#include "windows_product/reminder_state.h"

namespace tessavorin::commands {

struct AppState {
  std::string data_directory;
  std::shared_ptr<storage::WorkspaceStore> workspace_store;
  // The path of the reminder database behind its lock; the database is opened afresh by every
  // reminder command and activation take, never at start.
  std::shared_ptr<windows_product::State> reminders;
};

inline constexpr const char* kWorkspaceDatabaseName = "tessavorin.sqlite3";
inline constexpr const char* kReminderDatabaseName = "windows-reminders.sqlite3";

// The setup step's work in `directory`: create it with its parents (mode 0700), open the
// workspace database there, register the reminder database's path. nullopt on success,
// "STORAGE_IO" on failure, with nothing registered.
std::optional<std::string> setup_state_in(const std::string& directory, AppState& state);

}  // namespace tessavorin::commands
