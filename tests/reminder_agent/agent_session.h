// What the delivery agent's tests share: a home of the test's own (HOME, XDG_DATA_HOME and
// XDG_CONFIG_HOME inside a fresh folder) whose notification identity names a recorder program
// that writes the arguments and activation token it was started with, the fake notification
// server and its log, the agent run directly or started by the host's hook, and the host's
// reminder commands. Runs on the session bus of the test's dbus-run-session.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/platform_handlers.h"
#include "windows_product/reminder_state.h"

namespace tessavorin::reminder_agent::testing {

// One line of the fake server's log.
struct ServerCall {
  std::string kind;  // "notify", "close" or "ready"
  std::uint32_t id = 0;
  std::int64_t unix_ns = 0;
  std::string summary;
  std::string body;
  std::string desktop_entry;
  std::string actions;
};

class AgentSession {
 public:
  AgentSession();
  ~AgentSession();

  const std::filesystem::path& home() const { return home_; }
  const std::filesystem::path& data_directory() const { return data_directory_; }
  const std::filesystem::path& recorder() const { return recorder_; }
  // Whether the notification identity naming the recorder was registered.
  bool registered() const { return registered_; }

  // The fake server; waits until it owns its name.
  void start_server(bool markup = false);
  // Another notification server program; true once it owns the name.
  bool start_desktop_server(const std::string& program);
  void stop_server();
  std::vector<ServerCall> calls() const;
  std::vector<ServerCall> notifications() const;
  // Asks the fake server to emit a click or a dismissal of `id`.
  void click(std::uint32_t id) const;
  void dismiss(std::uint32_t id) const;

  // The agent as a child of the test, with extra arguments.
  pid_t run_agent(const std::vector<std::string>& arguments = {});
  // The agent's exit status once it ended; none when it is still running after `limit`.
  std::optional<int> wait_agent(pid_t agent, std::chrono::seconds limit);
  bool agent_lock_free() const;
  // The process that holds the agent's lock (an agent the host started, too); none when free.
  std::optional<pid_t> lock_holder() const;

  // The host's reminder commands; the hook after each command starts the agent.
  platform::PlatformOutcome command(std::string_view name, nlohmann::json request) const;
  // Schedules a toast straight into the queue, delivered at `delivery` (Unix seconds).
  void schedule_toast(std::string_view title, std::string_view body, std::int64_t delivery) const;
  // The same at `delivery_ns` nanoseconds since 1970.
  void schedule_toast_ns(std::string_view title, std::string_view body, std::int64_t delivery_ns) const;
  std::int64_t scheduled_rows() const;
  std::int64_t history_rows() const;
  // The recorder's lines (arguments, then "token=..."), empty before it ran.
  std::vector<std::string> recorded() const;

 private:
  std::filesystem::path home_;
  std::filesystem::path data_directory_;
  std::filesystem::path recorder_;
  std::filesystem::path server_log_;
  std::shared_ptr<windows_product::State> state_;
  std::shared_ptr<const platform::WindowsProductCommandHandler> handler_;
  bool registered_ = false;
  pid_t server_ = -1;
  std::vector<pid_t> agents_;
};

// Polls `condition` every 20 ms until it holds or `limit` passed; the last answer.
bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(30));

}  // namespace tessavorin::reminder_agent::testing
