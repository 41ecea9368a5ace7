#include "desktop_services/reminder_agent_start.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <glib.h>

#include <string>

#include "windows_product/reminder_agent_files.h"

namespace tessavorin::desktop_services {
namespace {

// Runs in the intermediate child between fork and exec: async-signal-safe calls only.
void detach_from_session(gpointer) { (void)::setsid(); }

}  // namespace

bool reminder_agent_lock_free(const std::filesystem::path& lock_path) {
  const int fd = ::open(lock_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return true;
  const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
  // Closing drops the probe's own lock.
  ::close(fd);
  return free;
}

bool start_reminder_agent_if_idle(const std::filesystem::path& data_directory, const std::filesystem::path& agent) {
  if (!reminder_agent_lock_free(windows_product::reminder_agent_lock_path(data_directory))) return false;
  std::string program = agent.string();
  gchar* argv[] = {program.data(), nullptr};
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib forks twice and reaps the intermediate child, so the
  // agent is nobody's zombie; GLib closes every descriptor above the standard streams.
  GError* error = nullptr;
  const gboolean started = g_spawn_async(
      nullptr, argv, nullptr,
      static_cast<GSpawnFlags>(G_SPAWN_STDIN_FROM_DEV_NULL | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
      detach_from_session, nullptr, nullptr, &error);
  if (error != nullptr) g_error_free(error);
  return started;
}

}  // namespace tessavorin::desktop_services
