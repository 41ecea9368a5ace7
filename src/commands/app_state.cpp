/*
 * Prepares the data directory, opens the workspace store inside it and fills in the AppState. The
 * state is written only after the directory and the store have both succeeded, so an error return
 * leaves it as it was.
 */
#include "commands/app_state.h"

#include <errno.h>
#include <sys/stat.h>

#include <filesystem>

#include "storage/workspace_open.h"

namespace tessavorin::commands {

namespace {

// Creates `path` and each missing parent with `mode`; true when it is a directory afterwards.
bool make_directory_with_parents(const std::string& path, mode_t mode) {
  if (path.empty()) return false;
  // The search starts at index 1 so that a leading slash yields no empty prefix: "/a/b" tries
  // "/a", then "/a/b", where find gives npos and substr takes the whole text.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string prefix = path.substr(0, end);
    struct stat status {};
    // EEXIST from mkdir is tolerated below, since another process can create the directory after
    // this stat.
    if (::stat(prefix.c_str(), &status) == 0) {
      if (!S_ISDIR(status.st_mode)) return false;
    } else if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) {
      return false;
    }
    if (end == std::string::npos) return true;
  }
}

}  // namespace

std::optional<std::string> setup_state_in(const std::string& directory, AppState& state) {
  if (!make_directory_with_parents(directory, 0700)) return std::string("STORAGE_IO");
  auto connection = storage::open_workspace_store(std::filesystem::path(directory) / kWorkspaceDatabaseName);
  if (!connection) return std::string("STORAGE_IO");
  state.data_directory = directory;
  state.workspace_store = std::make_shared<storage::WorkspaceStore>(std::move(*connection));
  state.reminders = std::make_shared<windows_product::State>(std::filesystem::path(directory) / kReminderDatabaseName);
  return std::nullopt;
}

}  // namespace tessavorin::commands
