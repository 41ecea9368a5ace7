// Where the reminder delivery agent and its files live: the program beside the running
// executable, its lock file in the data directory's "windows-api" folder (held with flock by the
// one running agent), and the XDG autostart entry that starts it at login, written by the
// notification registration and removed with it.
//
// Pure path rules and small file operations; thread-safe.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessavorin::windows_product {

inline constexpr std::string_view kReminderAgentProgram = "tessavorin-reminder-agent";
inline constexpr std::string_view kReminderAgentLockName = "reminder-agent.lock";
inline constexpr std::string_view kReminderAgentAutostartName = "com.tessavorin.app.reminder-agent.desktop";

// The notification folder of a data directory ("windows-api").
std::filesystem::path notification_folder(const std::filesystem::path& data_directory);

// The agent's lock file for a data directory.
std::filesystem::path reminder_agent_lock_path(const std::filesystem::path& data_directory);

// The agent program beside `executable` (the running executable when none is given).
std::filesystem::path reminder_agent_path(const std::optional<std::string>& executable = std::nullopt);

// $XDG_CONFIG_HOME/autostart when XDG_CONFIG_HOME is an absolute path, else $HOME/.config/autostart.
std::filesystem::path autostart_directory();

// The autostart entry that starts `agent`; none for a path with a line break.
std::optional<std::string> reminder_agent_autostart_text(std::string_view agent);

// Writes or removes the entry in `directory` (a missing entry is removed already): true on success.
bool write_reminder_agent_autostart(const std::filesystem::path& directory, std::string_view agent);
bool remove_reminder_agent_autostart(const std::filesystem::path& directory);

}  // namespace tessavorin::windows_product
