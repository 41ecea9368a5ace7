// Starts the reminder delivery agent after the host changed the notification queue, unless an
// agent already runs (holds its lock). The agent is detached: a grandchild of the caller in a
// session of its own, with standard streams on /dev/null and no other file or lock of the host.
//
// Thread-safe; blocking for the fork only.
#pragma once

#include <filesystem>

namespace tessavorin::desktop_services {

// Whether the agent's lock at `lock_path` is free (no agent holds it). A lock file that cannot
// be opened counts as free.
bool reminder_agent_lock_free(const std::filesystem::path& lock_path);

// Starts `agent` when the lock of `data_directory`'s agent is free; true when it was started.
bool start_reminder_agent_if_idle(const std::filesystem::path& data_directory, const std::filesystem::path& agent);

}  // namespace tessavorin::desktop_services
