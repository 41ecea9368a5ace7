/*
 * Runs the whole delivery path in a throwaway home: toasts go into the notification file, an agent
 * process picks them up, the fake server logs what reaches it, and a recorder script notes what a
 * click starts. The constructor points the process environment at that home before it registers
 * anything, and children started later inherit it. Results are observed from outside, by reading
 * the log, the recorder's output, the database and /proc/locks anew at each question, so waiting
 * means polling with eventually(). The destructor ends the agents before the server and removes
 * the home last.
 */
#include "agent_session.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "desktop_services/reminder_agent_start.h"
#include "reminder_content/toast_content.h"
#include "storage/sqlite.h"
#include "windows_api/date_time.h"
#include "windows_api/file_notifications.h"
#include "windows_api/toast_notifier.h"
#include "windows_product/machine_reminders.h"
#include "windows_product/reminder_agent_files.h"

namespace tessavorin::reminder_agent::testing {
namespace {

namespace fs = std::filesystem;

// The first argument is the program's path, and execv searches no PATH for it. The array only
// borrows the strings, which is enough because the child has its own copy of the memory. A child
// that can't start the program exits with 127.
pid_t spawn(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(line);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  // getline yields no empty field after a final separator, so it is added here. A line that ends
  // in a tab because its last field is empty would otherwise come out one part short, and calls()
  // would miss its seven parts.
  if (!line.empty() && line.back() == separator) parts.emplace_back();
  return parts;
}

// Answers -1 when the file is missing or the query fails, so a test waiting for 0 rows can't
// mistake a failure for an empty table.
std::int64_t count_rows(const fs::path& folder, const char* sql) {
  auto connection = storage::Connection::open((folder / "notifications.sqlite3").string(), SQLITE_OPEN_READONLY);
  if (!connection) return -1;
  // The agent or the host may be writing at this moment; wait up to 5 s for their lock instead of
  // failing.
  sqlite3_busy_timeout(connection->handle(), 5000);
  auto statement = storage::Statement::prepare(*connection, sql);
  if (!statement) return -1;
  const auto row = statement->step();
  if (!row || !*row) return -1;
  return statement->column_integer(0).value_or(-1);
}

}  // namespace

// A condition that held is not asked again, which matters for wait_agent(), whose condition can
// reap a process only once.
bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last look after the deadline. With a limit of 0 the loop is skipped and this is the only
  // check.
  return condition();
}

AgentSession::AgentSession() {
  std::string pattern = "/tmp/tessavorin-agent-XXXXXX";
  home_ = ::mkdtemp(pattern.data());
  ::setenv("HOME", home_.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  ::unsetenv("XDG_ACTIVATION_TOKEN");
  ::unsetenv("DESKTOP_STARTUP_ID");
  data_directory_ = home_ / "data" / "com.tessavorin.app";
  server_log_ = home_ / "server.log";
  recorder_ = home_ / "recorder";
  {
    // The inner block closes the stream, so the script is completely written before it is
    // registered or run.
    std::ofstream script(recorder_);
    // The script writes to a temporary name and renames it at the end, so recorded() sees either
    // no file or the complete one.
    script << "#!/bin/sh\n{ printf '%s\\n' \"$@\"; echo \"token=$XDG_ACTIVATION_TOKEN\"; } > \"$HOME/opened.tmp\"\n"
              "mv \"$HOME/opened.tmp\" \"$HOME/opened.txt\"\n";
  }
  ::chmod(recorder_.c_str(), 0700);
  registered_ = windows_product::register_notification_identity(data_directory_, recorder_.string());
  state_ = std::make_shared<windows_product::State>(data_directory_ / "windows-reminders.sqlite3");
  // A copy for the hook below, which then holds no pointer to this session.
  const fs::path data_directory = data_directory_;
  handler_ = windows_product::machine_reminder_handler(
      state_, data_directory_, [] { return static_cast<std::int64_t>(std::time(nullptr)); }, recorder_.string(),
      [data_directory] { (void)desktop_services::start_reminder_agent_if_idle(data_directory, TESSAVORIN_AGENT); });
}

AgentSession::~AgentSession() {
  // Agents that wait_agent() has already reaped are no longer in the list, so no signal goes to a
  // process id that may have been given out again.
  for (const pid_t agent : agents_) {
    if (::kill(agent, 0) == 0) ::kill(agent, SIGTERM);
    ::waitpid(agent, nullptr, 0);
  }
  // An agent the host started is no child of the test.
  if (const auto detached = lock_holder()) ::kill(*detached, SIGTERM);
  stop_server();
  // Removal reports into this value instead of throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(home_, ignored);
}

void AgentSession::start_server(bool markup) {
  std::vector<std::string> arguments{TESSAVORIN_FAKE_SERVER, "--log", server_log_.string()};
  if (markup) arguments.emplace_back("--markup");
  // The log can still hold the "ready" line of a server that ran earlier in the same session, so
  // the wait is for one more than there were before.
  const std::size_t ready_before = [&] {
    std::size_t count = 0;
    for (const ServerCall& call : calls()) count += call.kind == "ready";
    return count;
  }();
  server_ = spawn(arguments);
  eventually([&] {
    std::size_t count = 0;
    for (const ServerCall& call : calls()) count += call.kind == "ready";
    return count > ready_before;
  });
}

// Such a program writes no log for calls() to read, so the bus itself is asked: the gdbus call
// fails until somebody owns the notification name.
bool AgentSession::start_desktop_server(const std::string& program) {
  server_ = spawn({program});
  return eventually([] {
    return std::system("gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus "
                       "--method org.freedesktop.DBus.GetNameOwner org.freedesktop.Notifications "
                       ">/dev/null 2>&1") == 0;
  });
}

void AgentSession::stop_server() {
  // -1 stands for no server. Passed on to kill, it would signal every process the test is allowed
  // to signal.
  if (server_ < 0) return;
  ::kill(server_, SIGTERM);
  ::waitpid(server_, nullptr, 0);
  server_ = -1;
}

std::vector<ServerCall> AgentSession::calls() const {
  std::vector<ServerCall> calls;
  std::ifstream log(server_log_);
  std::string line;
  while (std::getline(log, line)) {
    const auto parts = split(line, '\t');
    if (parts.empty()) continue;
    ServerCall call;
    call.kind = parts[0];
    if (parts.size() > 1) call.id = static_cast<std::uint32_t>(std::stoul(parts[1]));
    // A notify line has seven fields: kind, id, time, summary, body, desktop entry and actions.
    // Other lines leave the remaining members at their defaults.
    if (call.kind == "notify" && parts.size() == 7) {
      call.unix_ns = std::stoll(parts[2]);
      call.summary = parts[3];
      call.body = parts[4];
      call.desktop_entry = parts[5];
      call.actions = parts[6];
    }
    calls.push_back(std::move(call));
  }
  return calls;
}

std::vector<ServerCall> AgentSession::notifications() const {
  std::vector<ServerCall> shown;
  for (ServerCall& call : calls()) {
    if (call.kind == "notify") shown.push_back(std::move(call));
  }
  return shown;
}

// Returns once the gdbus call has ended, which says nothing about the agent having reacted;
// callers poll for the effect.
void AgentSession::click(std::uint32_t id) const {
  const std::string command =
      "gdbus call --session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications "
      "--method com.tessavorin.FakeNotifications.Click " + std::to_string(id) + " >/dev/null";
  (void)std::system(command.c_str());
}

void AgentSession::dismiss(std::uint32_t id) const {
  const std::string command =
      "gdbus call --session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications "
      "--method com.tessavorin.FakeNotifications.Dismiss " + std::to_string(id) + " >/dev/null";
  (void)std::system(command.c_str());
}

pid_t AgentSession::run_agent(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{TESSAVORIN_AGENT};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t agent = spawn(argv);
  agents_.push_back(agent);
  return agent;
}

std::optional<int> AgentSession::wait_agent(pid_t agent, std::chrono::seconds limit) {
  int status = 0;
  pid_t ended = 0;
  // waitpid answers 0 while the agent runs and its id once it has ended, and that answer reaps it.
  eventually([&] { return (ended = ::waitpid(agent, &status, WNOHANG)) == agent; }, limit);
  if (ended != agent) return std::nullopt;
  std::erase(agents_, agent);
  // An agent ended by a signal gives 128 plus the signal's number, so 143 for SIGTERM.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool AgentSession::agent_lock_free() const {
  return desktop_services::reminder_agent_lock_free(windows_product::reminder_agent_lock_path(data_directory_));
}

std::optional<pid_t> AgentSession::lock_holder() const {
  struct stat lock {};
  if (::stat(windows_product::reminder_agent_lock_path(data_directory_).c_str(), &lock) != 0) return std::nullopt;
  // Lines of /proc/locks: "1: FLOCK  ADVISORY  WRITE 4242 08:01:123456 0 EOF".
  char device[32];
  // The kernel names a locked file by device and inode, the device numbers in hexadecimal with at
  // least two digits: major 8, minor 1 and inode 123456 give 08:01:123456.
  std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(lock.st_dev), minor(lock.st_dev),
                static_cast<unsigned long long>(lock.st_ino));
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, file;
    fields >> number >> kind;
    // A waiter's line has an arrow before the kind, which would shift the later fields by one.
    if (kind == "->") fields >> kind;  // a waiter
    fields >> mode >> access >> pid >> file;
    if (kind == "FLOCK" && file == device) return static_cast<pid_t>(std::stol(pid));
  }
  return std::nullopt;
}

platform::PlatformOutcome AgentSession::command(std::string_view name, nlohmann::json request) const {
  return handler_->handle_windows_product_command(name, std::move(request));
}

void AgentSession::schedule_toast(std::string_view title, std::string_view body, std::int64_t delivery) const {
  schedule_toast_ns(title, body, delivery * 1'000'000'000LL);
}

void AgentSession::schedule_toast_ns(std::string_view title, std::string_view body, std::int64_t delivery_ns) const {
  windows_api::FileNotificationPlatform platform(windows_product::notification_folder(data_directory_));
  auto notifier = platform.create_toast_notifier_with_id(windows_api::kApplicationId);
  auto document = platform.create_xml_document();
  const platform_contract::Item item{"x", "0f8fad5b-d9cb-469f-a165-70867728950e", "", std::string(title),
                                     std::string(body)};
  (void)(*document)->load_xml(windows_reminders::build_reminder_toast_xml("guest", 1, item));
  // From nanoseconds since 1970 to 100 ns intervals since 1601. One second after 1970 adds
  // 10'000'000 intervals to the offset; a remainder below 100 ns is cut off.
  const windows_api::DateTime delivery =
      windows_api::kSecondsFrom1601To1970 * windows_api::kIntervalsPerSecond + delivery_ns / 100;
  auto toast = platform.create_scheduled_toast_notification(**document, delivery);
  // The delivery time serves as id and tag, so toasts meant to be distinct need different times.
  const std::string tag = "t" + std::to_string(delivery_ns);
  (void)(*toast)->set_id(tag);
  (void)(*toast)->set_tag(tag);
  (void)(*toast)->set_group("g");
  (void)(*notifier)->add_to_schedule(**toast);
  (void)(*notifier)->commit();
}

std::int64_t AgentSession::scheduled_rows() const {
  return count_rows(windows_product::notification_folder(data_directory_), "SELECT count(*) FROM scheduled");
}

// Only history rows with popup=1 count; others in the table are left out.
std::int64_t AgentSession::history_rows() const {
  return count_rows(windows_product::notification_folder(data_directory_),
                    "SELECT count(*) FROM history WHERE popup=1");
}

std::vector<std::string> AgentSession::recorded() const {
  std::vector<std::string> lines;
  // Before the recorder has run there is no file, the stream fails to open and the loop reads
  // nothing.
  std::ifstream file(home_ / "opened.txt");
  std::string line;
  while (std::getline(file, line)) lines.push_back(line);
  return lines;
}

}  // namespace tessavorin::reminder_agent::testing
