// Latency of the delivery agent from a reminder's due time to its Notify call at the fake
// notification server, over 100 reminders: spread 100 ms apart, and all due at one instant
// (shown one after another); then the agent's resident memory while it waits. Prints one line
// per measure. Needs a session bus of its own (bench/run-reminder-agent.sh).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "agent_session.h"

namespace {

using tessavorin::reminder_agent::testing::AgentSession;
using tessavorin::reminder_agent::testing::ServerCall;
using tessavorin::reminder_agent::testing::eventually;

constexpr int kReminders = 100;

std::int64_t unix_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Kibibytes of resident memory of `pid`; -1 when unknown.
long resident_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Schedules the reminders at `due(i)`, runs the agent and prints the median and maximum
// latency; the agent stays running for the caller.
pid_t measure(AgentSession& session, const char* name, std::int64_t start_ns, std::int64_t step_ns) {
  std::map<std::string, std::int64_t> due;
  for (int i = 0; i < kReminders; ++i) {
    const std::string title = std::string(name) + " " + std::to_string(i);
    due[title] = start_ns + i * step_ns;
    session.schedule_toast_ns(title, "", due[title]);
  }
  const pid_t agent = session.run_agent();
  const auto shown = [&] {
    std::size_t count = 0;
    for (const ServerCall& call : session.notifications()) count += due.contains(call.summary);
    return count;
  };
  if (!eventually([&] { return shown() == due.size(); }, std::chrono::seconds(120))) {
    std::printf("%s: only %zu of %d shown\n", name, shown(), kReminders);
    return agent;
  }
  std::vector<double> late_ms;
  for (const ServerCall& call : session.notifications()) {
    const auto found = due.find(call.summary);
    if (found != due.end()) late_ms.push_back(static_cast<double>(call.unix_ns - found->second) / 1e6);
  }
  std::sort(late_ms.begin(), late_ms.end());
  const double median = (late_ms[kReminders / 2 - 1] + late_ms[kReminders / 2]) / 2;
  std::printf("%-28s median %8.2f ms   max %8.2f ms   min %8.2f ms\n", name, median, late_ms.back(), late_ms.front());
  return agent;
}

}  // namespace

int main() {
  {
    AgentSession session;
    session.start_server();
    // Something tomorrow keeps the agent waiting once the measured reminders are shown.
    session.schedule_toast("明天", "", unix_ns() / 1'000'000'000 + 86400);
    const pid_t agent = measure(session, "spread, 100 ms apart", unix_ns() + 3'000'000'000LL, 100'000'000LL);
    // Idle: every reminder shown, the next one tomorrow.
    ::sleep(3);
    std::printf("%-28s %ld KiB resident\n", "idle agent", resident_kib(agent));
  }
  {
    AgentSession session;
    session.start_server();
    (void)measure(session, "all due at one instant", unix_ns() + 3'000'000'000LL, 0);
  }
  return 0;
}
