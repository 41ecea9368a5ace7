// The whole road of a reminder with the real program: registration, the page planning an event's
// reminder through the reminder commands, the program closed, the delivery agent the program
// started showing the reminder through the desktop's notification server (a recording fake of
// ours, which appears only once the program has ended), and a click on it starting the program
// again, whose page opens the record. What the page shows is read from the desktop's
// accessibility tree. Runs on a session bus of its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "commands/app_state.h"
#include "commands/dispatcher.h"
#include "desktop_services/command_services.h"
#include "desktop_services/reminder_agent_start.h"
#include "program_home.h"
#include "storage/sqlite.h"
#include "window_flow.h"
#include "windows_product/reminder_agent_files.h"

namespace tessavorin::shell::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

constexpr const char* kTitle = "牙医复诊";
constexpr const char* kRecordId = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
// The reminder fires at the first whole minute this far ahead: time enough for the program to
// start and plan it on a loaded machine (it takes seconds).
constexpr std::int64_t kLeadSeconds = 90;

std::int64_t unix_now() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string rfc3339(std::int64_t unix_seconds) {
  const std::time_t time = unix_seconds;
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

bool eventually(const std::function<bool()>& condition, seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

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

// What a command printed on standard output; none when it failed.
std::optional<std::string> output_of(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string text;
  char buffer[4096];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, got);
  if (::pclose(pipe) != 0) return std::nullopt;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::vector<std::string> lines_of(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

class ReminderRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = contract::make_program_home("/tmp/tessavorin-reminder-road-XXXXXX");
    ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
    data_dir_ = home_ / "data" / "com.tessavorin.app";
  }

  void TearDown() override {
    for (const pid_t pid : started_) {
      if (::kill(pid, 0) == 0) ::kill(pid, SIGTERM);
    }
    for (const pid_t pid : children_) {
      if (::kill(pid, 0) == 0) ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  // The page, over the program's command layer and with the program's own web storage, chooses
  // local use (so the program opens on the calendar, not the welcome screen) and stores an event
  // starting at `start` with a reminder 30 minutes before. This window's executable is not the
  // registered program, so nothing is planned here. It runs in a process of its own: the window
  // takes the program's application id, which must be free again when the program starts.
  void store_event(std::int64_t start) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(store_event_here(start));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  int store_event_here(std::int64_t start) {
    commands::AppState state;
    if (commands::setup_state_in(data_dir_.string(), state)) return 2;
    commands::CommandServices services = desktop_services::command_services(state);
    WebViewHarness harness(page_files(TESSAVORIN_NATIVE_HARNESS_PAGE), "com.tessavorin.app");
    dispatch_commands(harness, services);
    harness.open();
    if (harness.evaluate(kNativeHarnessReady) != "true") return 3;
    const std::string end = rfc3339(start + 3600);
    const std::string titles = harness.evaluate(std::string(R"(
      const app = new window.harness.controller.AppController();
      await app.start();
      await app.useGuest();
      await app.reminderChain;
      await app.save({
        schemaVersion: 1, id: ')") + kRecordId + "', kind: 'event', title: '" + kTitle + R"(', body: '', status: 'active',
        priority: 'normal', tags: [], links: [],
        schedule: { kind: 'timed', start: ')" + rfc3339(start) + "', end: '" + end + R"(', timeZone: 'Asia/Shanghai' },
        recurrence: null, location: '', google: { enabled: false, includeBody: false, includeLocation: false },
        reminderMinutes: 30, reminderChannel: 'local', deletedAt: null,
        createdAt: '2026-05-01T08:00:00Z', updatedAt: '2026-05-01T08:00:00Z',
      }, null);
      await app.reminderChain;
      return app.getSnapshot().records.map((record) => record.title);
    )");
    harness.close();
    if (titles == std::string("[\"") + kTitle + "\"]") return 0;
    std::fprintf(stderr, "the page stored %s\n", titles.c_str());
    return 4;
  }

  // The delivery times of the scheduled toasts (100 ns since 1601); none when unreadable.
  std::optional<std::vector<std::int64_t>> scheduled() const {
    const fs::path file = windows_product::notification_folder(data_dir_) / "notifications.sqlite3";
    if (!fs::exists(file)) return std::vector<std::int64_t>{};
    auto connection = storage::Connection::open(file.string(), SQLITE_OPEN_READONLY);
    if (!connection) return std::nullopt;
    sqlite3_busy_timeout(connection->handle(), 5000);
    auto statement = storage::Statement::prepare(*connection, "SELECT delivery FROM scheduled ORDER BY seq");
    if (!statement) return std::vector<std::int64_t>{};  // no table yet
    std::vector<std::int64_t> times;
    for (;;) {
      const auto row = statement->step();
      if (!row) return std::nullopt;
      if (!*row) return times;
      times.push_back(statement->column_integer(0).value_or(-1));
    }
  }

  // What the program's window shows, as "ROLE<TAB>NAME" lines.
  static std::string accessible_tree(pid_t program) {
    return output_of("/usr/bin/python3 " + quoted(TESSAVORIN_ACCESSIBLE_TREE) + " " + std::to_string(program))
        .value_or("(no accessible tree)");
  }

  bool agent_running() const {
    return !desktop_services::reminder_agent_lock_free(windows_product::reminder_agent_lock_path(data_dir_));
  }

  // The display is shared with other tests' windows of the same title: a window is looked for
  // by its process.
  static std::optional<std::string> window_of(pid_t pid) {
    return output_of(quoted(TESSAVORIN_XWIN) + " find Tessavorin " + std::to_string(pid) + " 2>/dev/null");
  }

  // The running program of this test's session bus (the owner of its application id).
  static std::optional<pid_t> running_program() {
    const auto reply = output_of(
        "gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus --method "
        "org.freedesktop.DBus.GetConnectionUnixProcessID com.tessavorin.app 2>/dev/null");
    if (!reply) return std::nullopt;
    // "(uint32 4242,)"
    const std::size_t digits = reply->find_first_of("0123456789", reply->find(' '));
    if (digits == std::string::npos) return std::nullopt;
    return static_cast<pid_t>(std::stol(reply->substr(digits)));
  }

  // Gives this session an accessibility bus of its own and names it for the programs started
  // from now on. Its launcher keeps its socket under the runtime folder by display number, so
  // with the shared display and no runtime folder of ours, another session's launcher would
  // take (and on leaving remove) the same socket.
  bool use_own_accessibility_bus() const {
    // The test command turns the bridge off for every other window test.
    ::unsetenv("NO_AT_BRIDGE");
    const fs::path runtime = home_ / "runtime";
    std::error_code error;
    fs::create_directories(runtime, error);
    fs::permissions(runtime, fs::perms::owner_all, error);
    if (error || !output_of("gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus "
                            "--method org.freedesktop.DBus.UpdateActivationEnvironment \"{'XDG_RUNTIME_DIR': '" +
                            runtime.string() + "'}\" >/dev/null && echo updated")) {
      return false;
    }
    const auto reply = output_of(
        "gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress");
    // "('unix:path=...,guid=...',)"
    if (!reply) return false;
    const std::size_t open = reply->find('\'');
    const std::size_t close = reply->rfind('\'');
    if (open == std::string::npos || close <= open + 1) return false;
    return ::setenv("AT_SPI_BUS_ADDRESS", reply->substr(open + 1, close - open - 1).c_str(), 1) == 0;
  }

  // Asks the window to close every two seconds until its process `pid` has ended.
  bool close_window(const std::string& window, pid_t pid, bool child) {
    return eventually(
        [&] {
          (void)output_of(quoted(TESSAVORIN_XWIN) + " close " + window);
          for (int tick = 0; tick < 20; ++tick) {
            if (child ? ::waitpid(pid, nullptr, WNOHANG) == pid : ::kill(pid, 0) != 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
          return false;
        },
        seconds(60));
  }

  fs::path home_;
  fs::path data_dir_;
  std::vector<pid_t> children_;  // started by the test
  std::vector<pid_t> started_;   // started for the test by others
};

TEST_F(ReminderRoad, AReminderThePagePlannedShowsWhileTheProgramIsClosedAndItsClickOpensTheRecord) {
  // Registration: the program's identity and open command, and the agent's autostart entry.
  ASSERT_EQ(contract::run_program("--register-notifications"), 0);
  const fs::path autostart = home_ / "config" / "autostart" / windows_product::kReminderAgentAutostartName;
  ASSERT_TRUE(fs::exists(autostart));

  ASSERT_TRUE(use_own_accessibility_bus());
  const std::int64_t fire_at = (unix_now() + kLeadSeconds + 59) / 60 * 60;
  store_event(fire_at + 30 * 60);
  ASSERT_EQ(scheduled(), std::vector<std::int64_t>{});

  // The program starts; its page plans the reminder, and the host starts the agent.
  const pid_t first = spawn({TESSAVORIN_PROGRAM});
  children_.push_back(first);
  std::optional<std::string> window;
  ASSERT_TRUE(eventually([&] { return (window = window_of(first)).has_value(); }, seconds(60)));
  ASSERT_TRUE(eventually([&] { return scheduled().value_or(std::vector<std::int64_t>{}).size() == 1; }, seconds(60)))
      << accessible_tree(first);
  EXPECT_EQ(scheduled()->front(), (fire_at + 11'644'473'600LL) * 10'000'000LL);
  ASSERT_TRUE(eventually([&] { return agent_running(); }, seconds(30)));
  ASSERT_TRUE(close_window(*window, first, true));
  std::erase(children_, first);

  // Only now a notification server appears: whatever shows the reminder runs without the program.
  const fs::path log = home_ / "notifications.log";
  children_.push_back(spawn({TESSAVORIN_FAKE_SERVER, "--log", log.string()}));
  std::vector<std::string> shown;
  ASSERT_TRUE(eventually(
      [&] {
        for (const std::string& line : lines_of(log)) {
          if (line.starts_with("notify\t")) shown = fields_of(line);
        }
        return !shown.empty();
      },
      seconds(std::max<std::int64_t>(fire_at - unix_now(), 0) + 60)));
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_GE(std::stoll(shown[2]), fire_at * 1'000'000'000LL);
  EXPECT_EQ(shown[3], kTitle);
  EXPECT_EQ(shown[5], "com.tessavorin.app");
  EXPECT_TRUE(shown[6].starts_with("default,")) << shown[6];
  EXPECT_EQ(scheduled(), std::vector<std::int64_t>{});
  EXPECT_FALSE(running_program());

  // A click starts the program, whose page opens the record.
  ASSERT_TRUE(output_of("gdbus call --session --dest org.freedesktop.Notifications --object-path "
                        "/org/freedesktop/Notifications --method com.tessavorin.FakeNotifications.Click " +
                        shown[1]));
  std::optional<pid_t> second;
  ASSERT_TRUE(eventually([&] { return (second = running_program()).has_value(); }, seconds(60)));
  const pid_t program = *second;
  started_.push_back(program);
  ASSERT_TRUE(eventually([&] { return (window = window_of(program)).has_value(); }, seconds(60)));
  std::string tree;
  const bool opened = eventually(
      [&] {
        tree = accessible_tree(program);
        return tree.find(std::string("heading\t") + kTitle) != std::string::npos;
      },
      seconds(60));
  fs::create_directories(TESSAVORIN_SCREENSHOTS);
  (void)output_of(quoted(TESSAVORIN_XWIN) + " capture " + *window + " " +
                  quoted(std::string(TESSAVORIN_SCREENSHOTS) + "/reminder-road-opened.png"));
  EXPECT_TRUE(opened) << tree;
  // The record's title heads a dialog: its detail, over the calendar.
  const std::size_t dialog = tree.find("\ndialog\t");
  EXPECT_LT(dialog, tree.find(std::string("heading\t") + kTitle)) << tree;

  EXPECT_TRUE(close_window(*window, program, false));
  // Clicked and so done with: nothing is scheduled or shown, and the agent has ended.
  EXPECT_TRUE(eventually([&] { return !agent_running(); }, seconds(30)));

  ASSERT_EQ(contract::run_program("--unregister-notifications"), 0);
  EXPECT_FALSE(fs::exists(autostart));
}

}  // namespace
}  // namespace tessavorin::shell::testing
