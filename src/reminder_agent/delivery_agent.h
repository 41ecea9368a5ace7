// The reminder delivery agent: keeps one instance per data directory by flock on its lock file,
// shows each scheduled toast through the notification server when it is due (a timerfd on the
// real-time clock at the earliest delivery time, cancelled when the clock is set), reads the
// queue again whenever the notification folder changes, delivers overdue toasts at start and
// drops those overdue by more than a day, starts the registered open command with the
// reminder URL when a notification it showed is clicked, closes the notifications whose rows
// the host removed, looks for a server again every `retry_seconds` while none answers, and ends
// when nothing is scheduled or shown.
#pragma once

#include <filesystem>

namespace tessavorin::reminder_agent {

inline constexpr unsigned kServerRetrySeconds = 30;

struct AgentOptions {
  std::filesystem::path data_directory;
  unsigned retry_seconds = kServerRetrySeconds;
};

// Runs the agent to its end on the calling thread's main loop; the exit status of the program.
int run_delivery_agent(const AgentOptions& options);

}  // namespace tessavorin::reminder_agent
