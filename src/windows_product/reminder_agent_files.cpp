/*
 * Derives the paths of the reminder agent and writes or deletes its autostart desktop entry. The
 * path functions only compute names and create nothing. The entry's text is made before the file
 * is touched, so an agent path that the entry cannot hold leaves an existing file as it was.
 */
#include "windows_product/reminder_agent_files.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "windows_api/file_identity.h"

namespace tessavorin::windows_product {

std::filesystem::path notification_folder(const std::filesystem::path& data_directory) {
  return data_directory / "windows-api";
}

std::filesystem::path reminder_agent_lock_path(const std::filesystem::path& data_directory) {
  return notification_folder(data_directory) / kReminderAgentLockName;
}

std::filesystem::path reminder_agent_path(const std::optional<std::string>& executable) {
  std::filesystem::path program;
  if (executable) {
    program = *executable;
  } else {
    std::error_code error;
    // If the link cannot be read, the path is empty and the result below is the bare program name
    // without a folder.
    program = std::filesystem::read_symlink("/proc/self/exe", error);
  }
  return program.parent_path() / kReminderAgentProgram;
}

std::filesystem::path autostart_directory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "autostart";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/") / ".config" / "autostart";
}

std::optional<std::string> reminder_agent_autostart_text(std::string_view agent) {
  // A line break would end the Exec line early, and the rest of the path would be read as further
  // lines of the entry.
  if (agent.find_first_of("\n\r") != std::string_view::npos) return std::nullopt;
  return "[Desktop Entry]\nType=Application\nName=Tessavorin reminders\nComment=Shows Tessavorin reminders when they are due\n"
         "Exec=" +
         windows_api::quote_exec_argument(agent) + "\nTerminal=false\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n";
}

bool write_reminder_agent_autostart(const std::filesystem::path& directory, std::string_view agent) {
  const auto text = reminder_agent_autostart_text(agent);
  return text && windows_api::replace_file(directory / kReminderAgentAutostartName, *text);
}

bool remove_reminder_agent_autostart(const std::filesystem::path& directory) {
  std::error_code error;
  // A missing file shows in the return value and not in `error`, so removing an absent entry still
  // answers true.
  std::filesystem::remove(directory / kReminderAgentAutostartName, error);
  return !error;
}

}  // namespace tessavorin::windows_product
