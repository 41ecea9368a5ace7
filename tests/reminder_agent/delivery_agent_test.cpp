// The delivery agent against the fake notification server, each case on a session bus of its
// own (dbus-run-session): reminders planned through the host's reminder commands or put straight
// into the queue, shown when due, opened when clicked, closed when the host removes them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>

#include "agent_session.h"
#include "reminder_content/reminder_hash.h"
#include "reminder_content/reminder_url.h"
#include "windows_api/file_notifications.h"
#include "windows_api/toast_notifier.h"
#include "windows_product/machine_reminders.h"
#include "windows_product/reminder_agent_files.h"

namespace tessavorin::reminder_agent::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

constexpr const char* kRecordId = "0f8fad5b-d9cb-469f-a165-70867728950e";

std::int64_t unix_now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Whole seconds in UTC, so 0 gives 1970-01-01T00:00:00Z. Those 20 characters and the terminator
// fit the buffer.
std::string rfc3339(std::int64_t unix_seconds) {
  const std::time_t time = unix_seconds;
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// The JSON library reads a list of pairs with string keys as an object, so the extra pair of
// braces around the item is what makes "items" an array with one object. Title and body carry
// markup characters to show what reaches the server.
nlohmann::json plan_request(std::uint64_t revision, std::int64_t fire_at) {
  return {{"workspaceId", "guest"},
          {"expectedRevision", revision},
          {"items",
           {{{"id", "r1"}, {"recordId", kRecordId}, {"fireAt", rfc3339(fire_at)}, {"title", "复诊 <b>&"},
             {"body", "带 <i>标记</i> & 文本"}}}}};
}

std::vector<std::string> pending_ids(const AgentSession& session) {
  const auto status = session.command("reminders_status", {{"workspaceId", "guest"}});
  // A failed command gives one made-up id instead of an empty list, so that waiting for no pending
  // ids can't succeed through a failure.
  if (!status) return {"(status failed)"};
  return status->at("pendingIds").get<std::vector<std::string>>();
}

// Plans the reminder `lead` seconds ahead. A loaded machine may answer only after that time, when
// the host counts the item as missed instead of scheduling it; it is then planned again.
struct Planned {
  // The time from the attempt that was accepted, which can be later than the first one tried.
  std::int64_t fire_at = 0;
  // The revision the host answered with; it becomes part of the reminder's URL.
  std::uint64_t revision = 0;
};

std::optional<Planned> plan_ahead(const AgentSession& session, std::int64_t lead) {
  std::uint64_t revision = 0;
  for (int attempt = 0; attempt < 10; ++attempt) {
    // Taken anew on each attempt, because the time of the last one has already passed.
    const std::int64_t fire_at = unix_now() + lead;
    const auto planned = session.command("reminders_reconcile", plan_request(revision, fire_at));
    if (!planned) return std::nullopt;
    // Even an attempt that scheduled nothing answers with a revision, and the next request has to
    // name it as the expected one.
    revision = planned->at("revision").get<std::uint64_t>();
    if (planned->at("scheduledCount").get<std::size_t>() == 1) return Planned{fire_at, revision};
  }
  return std::nullopt;
}

class DeliveryAgent : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each starts with a fresh home and an empty
  // queue. A failed assertion here keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(session_.registered()); }
  AgentSession session_;
};

TEST_F(DeliveryAgent, ShowsAPlannedReminderWithinASecondOfItsTimeAndItLeavesThePendingIds) {
  session_.start_server();
  const auto planned = plan_ahead(session_, 3);
  ASSERT_TRUE(planned);
  const std::int64_t fire_at = planned->fire_at;
  ASSERT_EQ(pending_ids(session_).size(), 1u);
  // The host's hook started the agent.
  ASSERT_TRUE(eventually([&] { return !session_.agent_lock_free(); }));

  ASSERT_TRUE(eventually([&] { return !session_.notifications().empty(); }));
  const ServerCall shown = session_.notifications().front();
  // Lateness in nanoseconds: a reminder for second 1000 that the server logs at 1000.25 s is
  // 250'000'000 late. A negative value would mean that it was shown early.
  const std::int64_t late_ns = shown.unix_ns - fire_at * 1'000'000'000LL;
  EXPECT_GE(late_ns, 0);
  EXPECT_LT(late_ns, 1'000'000'000LL);
  EXPECT_EQ(shown.summary, "复诊 <b>&");
  EXPECT_EQ(shown.body, "带 <i>标记</i> & 文本");  // no markup announced: the text as it is
  EXPECT_EQ(shown.desktop_entry, "com.tessavorin.app");
  // Only the action's key and the comma after it are compared, eight characters; the label that
  // follows is left open.
  EXPECT_EQ(shown.actions.substr(0, 8), "default,");
  // Polled, because the server can log the notification before the agent has moved the row. Once
  // the id is gone, the counts below can be read directly.
  EXPECT_TRUE(eventually([&] { return pending_ids(session_).empty(); }));
  EXPECT_EQ(session_.scheduled_rows(), 0);
  EXPECT_EQ(session_.history_rows(), 1);
  EXPECT_EQ(session_.notifications().size(), 1u);
}

TEST_F(DeliveryAgent, EscapesTheBodyForAServerThatAnnouncesMarkup) {
  session_.start_server(/*markup=*/true);
  session_.schedule_toast("标题 <x>", "a <b> & c", unix_now() - 5);
  const pid_t agent = session_.run_agent();
  ASSERT_TRUE(eventually([&] { return !session_.notifications().empty(); }));
  // The summary goes out as it is even to this server; only the body is escaped.
  EXPECT_EQ(session_.notifications().front().summary, "标题 <x>");
  EXPECT_EQ(session_.notifications().front().body, "a &lt;b&gt; &amp; c");
  session_.dismiss(session_.notifications().front().id);
  // The dismissed notification was the last thing the agent had to look after, so it ends by
  // itself with status 0.
  EXPECT_EQ(session_.wait_agent(agent, seconds(30)), 0);
  EXPECT_EQ(session_.history_rows(), 0);
}

TEST_F(DeliveryAgent, DeliversOverdueRowsAtStartAndDropsThoseMoreThanADayLate) {
  session_.start_server();
  session_.schedule_toast("十分钟前", "", unix_now() - 600);
  session_.schedule_toast("两天前", "", unix_now() - 2 * 86400);
  session_.schedule_toast("明天", "", unix_now() + 86400);
  const pid_t agent = session_.run_agent();
  // Three rows went in. Tomorrow's stays scheduled, the one ten minutes late moves to the history,
  // and the one two days late is in neither table.
  ASSERT_TRUE(eventually([&] { return session_.scheduled_rows() == 1 && session_.history_rows() == 1; }));
  ASSERT_EQ(session_.notifications().size(), 1u);
  EXPECT_EQ(session_.notifications().front().summary, "十分钟前");
  // Still waiting for tomorrow's.
  EXPECT_FALSE(session_.wait_agent(agent, seconds(1)));
}

TEST_F(DeliveryAgent, AClickStartsTheRegisteredProgramWithTheReminderUrlAndTheActivationToken) {
  session_.start_server();
  const auto planned = plan_ahead(session_, 1);
  ASSERT_TRUE(planned);
  const std::uint64_t revision = planned->revision;
  ASSERT_TRUE(eventually([&] { return !session_.notifications().empty(); }));
  const std::uint32_t id = session_.notifications().front().id;
  session_.click(id + 100);  // not the agent's: nothing happens
  session_.click(id);
  ASSERT_TRUE(eventually([&] { return !session_.recorded().empty(); }));
  // Built the same way as the host's URL: the hash of the workspace id, then the revision of the
  // accepted plan, then the record id.
  const std::string url = windows_reminders::build_reminder_url(windows_reminders::sha256_hex("guest"), revision, kRecordId);
  // The token carries the id of the clicked notification, which shows that the foreign click
  // before it started nothing that was recorded here.
  EXPECT_EQ(session_.recorded(),
            (std::vector<std::string>{"--reminder-url", url, "token=token-" + std::to_string(id)}));
  // The clicked notification is done with, and so is the agent.
  EXPECT_TRUE(eventually([&] { return session_.agent_lock_free(); }));
  EXPECT_EQ(session_.history_rows(), 0);
}

TEST_F(DeliveryAgent, ARowTheHostRemovesClosesItsNotification) {
  session_.start_server();
  session_.schedule_toast("提醒", "", unix_now() - 1);
  const pid_t agent = session_.run_agent();
  // A row in the history means that the notification was sent, so the log can be read for its id
  // right after.
  ASSERT_TRUE(eventually([&] { return session_.history_rows() == 1; }));
  const std::uint32_t id = session_.notifications().front().id;
  {
    windows_api::FileNotificationPlatform platform(windows_product::notification_folder(session_.data_directory()));
    auto history = platform.history();
    ASSERT_TRUE(history);
    ASSERT_TRUE((*history)->clear_with_id(windows_api::kApplicationId));
  }
  EXPECT_EQ(session_.wait_agent(agent, seconds(30)), 0);
  std::vector<std::uint32_t> closed;
  for (const ServerCall& call : session_.calls()) {
    if (call.kind == "close") closed.push_back(call.id);
  }
  // Exactly one close, for the id that was shown. With the history cleared and nothing scheduled,
  // the agent has also ended by itself.
  EXPECT_EQ(closed, std::vector<std::uint32_t>{id});
}

TEST_F(DeliveryAgent, RegistrationWritesTheAutostartEntryAndUnregistrationEndsTheAgent) {
  const auto entry = windows_product::autostart_directory() / windows_product::kReminderAgentAutostartName;
  // The entry lands in the test's home because the session set XDG_CONFIG_HOME before it
  // registered the identity.
  ASSERT_EQ(entry, session_.home() / "config" / "autostart" / windows_product::kReminderAgentAutostartName);
  std::ifstream text(entry);
  const std::string content((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
  // The entry names the agent in the folder of the registered program, here the recorder's, and
  // puts the path in quotes.
  EXPECT_NE(content.find("Exec=\"" + (session_.home() / "tessavorin-reminder-agent").string() + "\"\n"),
            std::string::npos)
      << content;

  session_.start_server();
  session_.schedule_toast("已到", "", unix_now() - 1);
  // Tomorrow's toast gives the agent a reason to stay, so its end further down can only come from
  // the unregistration.
  session_.schedule_toast("明天", "", unix_now() + 86400);
  const pid_t agent = session_.run_agent();
  ASSERT_TRUE(eventually([&] { return session_.history_rows() == 1; }));
  ASSERT_TRUE(windows_product::unregister_notification_identity(session_.data_directory(), session_.recorder().string()));
  EXPECT_EQ(session_.wait_agent(agent, seconds(30)), 0);
  EXPECT_FALSE(std::filesystem::exists(entry));
  // The agent takes its shown notification back before it ends, so a close is the last line in the
  // log.
  EXPECT_EQ(session_.calls().back().kind, "close");
}

TEST_F(DeliveryAgent, WithNothingScheduledItEndsAtOnceWithoutTheSessionBus) {
  {
    // The notification file as the host leaves it once its plan is empty.
    windows_api::FileNotificationPlatform platform(windows_product::notification_folder(session_.data_directory()));
    // The commit leaves a notification file without rows. The count below is then 0, where a
    // missing file would give -1.
    auto notifier = platform.create_toast_notifier_with_id(windows_api::kApplicationId);
    ASSERT_TRUE(notifier);
    ASSERT_TRUE((*notifier)->commit());
  }
  ASSERT_EQ(session_.scheduled_rows(), 0);
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied, because the pointer from getenv may no longer be valid after the setenv that follows.
  const std::string saved = bus != nullptr ? bus : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  // The agent inherits the environment of this moment, with a bus address that leads nowhere. The
  // test's own address is put back right after the start.
  const pid_t agent = session_.run_agent();
  ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  EXPECT_EQ(session_.wait_agent(agent, seconds(30)), 0);
  EXPECT_TRUE(session_.agent_lock_free());
}

TEST_F(DeliveryAgent, WithoutAServerWaitsAndDeliversOnceOneAppears) {
  session_.schedule_toast("等服务", "", unix_now() - 1);
  // A short retry interval, so that the agent soon notices the server started below.
  const pid_t agent = session_.run_agent({"--retry-seconds=1"});
  EXPECT_FALSE(session_.wait_agent(agent, seconds(2)));  // still waiting
  // An undeliverable toast stays in the queue instead of being dropped or counted as shown.
  EXPECT_EQ(session_.scheduled_rows(), 1);
  session_.start_server();
  ASSERT_TRUE(eventually([&] { return session_.notifications().size() == 1; }));
  EXPECT_TRUE(eventually([&] { return session_.scheduled_rows() == 0; }));
}

TEST_F(DeliveryAgent, TwoAgentsStartedAtOnceDeliverEachReminderOnce) {
  session_.start_server();
  for (int late = 1; late <= 3; ++late) session_.schedule_toast("第" + std::to_string(late) + "条", "", unix_now() - late);
  const pid_t first = session_.run_agent();
  const pid_t second = session_.run_agent();
  ASSERT_TRUE(eventually([&] { return session_.history_rows() == 3; }));
  // One of them found the lock taken and ended at once.
  const bool one_ended = eventually([&] {
    // A limit of 0 asks each agent once without waiting, and the outer loop repeats the question.
    // Either of the two may be the one that ends.
    return session_.wait_agent(first, seconds(0)).has_value() || session_.wait_agent(second, seconds(0)).has_value();
  });
  EXPECT_TRUE(one_ended);
  EXPECT_EQ(session_.notifications().size(), 3u);
}

TEST_F(DeliveryAgent, ForgetsAtStartTheNotificationsOfAnEarlierServer) {
  session_.start_server();
  session_.schedule_toast("上次登录", "", unix_now() - 60);
  const pid_t first = session_.run_agent();
  ASSERT_TRUE(eventually([&] { return session_.history_rows() == 1; }));
  // The login ends: the agent and the server go, the notification with them.
  ::kill(first, SIGTERM);
  // Any kind of ending will do here, by exit or by signal; only an agent that is still running
  // fails the test.
  ASSERT_TRUE(session_.wait_agent(first, seconds(30)));
  session_.stop_server();
  // The next server gives ids from 1 again: the old id is no longer the agent's.
  session_.start_server();
  // Taken after the new server is up, so its "ready" line is already counted and any further line
  // would come from the second agent.
  const std::size_t calls_before = session_.calls().size();
  const pid_t second = session_.run_agent();
  EXPECT_EQ(session_.wait_agent(second, seconds(30)), 0);
  // The row named a notification of the server that is gone. The second agent removes it and,
  // having nothing else to do, ends.
  EXPECT_EQ(session_.history_rows(), 0);
  EXPECT_EQ(session_.calls().size(), calls_before);  // nothing shown or closed on the new server
}

TEST_F(DeliveryAgent, TheAgentTheHostStartsHoldsNoDescriptorOrLockOfTheHost) {
  session_.start_server();
  // A locked file of the host's, left open across exec as a careless library might leave it.
  const fs::path held = session_.home() / "host-file.lock";
  // Opened without O_CLOEXEC on purpose, so the descriptor would survive into the agent unless the
  // start closes it.
  const int fd = ::open(held.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // A flock lock belongs to the open file, not to the process. An inherited descriptor would keep
  // it held even after the host closed its own.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // An hour ahead, so the agent stays alive while its descriptors are examined.
  ASSERT_TRUE(session_.command("reminders_reconcile", plan_request(0, unix_now() + 3600)));
  ASSERT_TRUE(eventually([&] { return session_.lock_holder().has_value(); }));
  const pid_t agent = *session_.lock_holder();
  EXPECT_NE(agent, ::getpid());
  // A process whose session id equals its own process id leads that session.
  EXPECT_EQ(::getsid(agent), agent);  // a session of its own

  const fs::path descriptors = fs::path("/proc") / std::to_string(agent) / "fd";
  std::error_code error;
  EXPECT_EQ(fs::read_symlink(descriptors / "0", error), "/dev/null");
  EXPECT_EQ(fs::read_symlink(descriptors / "1", error), "/dev/null");
  EXPECT_EQ(fs::read_symlink(descriptors / "2", error), "/dev/null");
  const fs::path own_lock = windows_product::reminder_agent_lock_path(session_.data_directory());
  bool holds_own_lock = false;
  for (const auto& entry : fs::directory_iterator(descriptors, error)) {
    const fs::path target = fs::read_symlink(entry.path(), error);
    EXPECT_NE(target, held) << entry.path();
    holds_own_lock = holds_own_lock || target == own_lock;
  }
  // Also shows that the listing was really read: an unreadable folder would yield no entries, and
  // the loop above would pass without checking anything.
  EXPECT_TRUE(holds_own_lock);

  // Once the host lets its lock go, nobody holds it.
  ::close(fd);
  const int again = ::open(held.c_str(), O_RDWR);
  ASSERT_GE(again, 0);
  // This is a new open of the same file, so the lock attempt fails at once if any process still
  // holds the old one.
  EXPECT_EQ(::flock(again, LOCK_EX | LOCK_NB), 0);
  ::close(again);
  EXPECT_EQ(session_.lock_holder(), agent);  // still waiting for its reminder
}

// What a command printed; none when it failed.
std::optional<std::string> output_of(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string text;
  char buffer[256];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, got);
  // Success without output counts as a failure too, since callers need a line to work with.
  if (::pclose(pipe) != 0 || text.empty()) return std::nullopt;
  // Only the first line counts: output of 123 and then 456 gives 123. Text without a line break is
  // returned whole.
  return text.substr(0, text.find('\n'));
}

TEST_F(DeliveryAgent, SmokeWithDebiansNotificationDaemonAndAClickOnItsPopup) {
  constexpr const char* kDaemon = "/usr/lib/notification-daemon/notification-daemon";
  // Needs the daemon's program, xdotool on the PATH and a display; without any one of them the
  // test is skipped, not failed.
  if (!fs::exists(kDaemon) || std::system("command -v xdotool >/dev/null 2>&1") != 0 || std::getenv("DISPLAY") == nullptr) {
    GTEST_SKIP() << "smoke skipped: it needs Debian's notification-daemon and xdotool and a display";
  }
  ASSERT_TRUE(session_.start_desktop_server(kDaemon));
  session_.schedule_toast("烟雾测试", "a <b> & c", unix_now() - 1);
  const pid_t agent = session_.run_agent();
  std::optional<std::string> popup;
  ASSERT_TRUE(eventually([&] {
    // The assignment keeps the window id of the successful attempt for the click below.
    return (popup = output_of("xdotool search --onlyvisible --class notification-daemon 2>/dev/null")).has_value();
  }));
  // A successful xdotool click prints nothing, which output_of would take for a failure; the echo
  // supplies a line. The position 20 20 is relative to the popup.
  EXPECT_TRUE(output_of("xdotool mousemove --window " + *popup + " 20 20 click 1 && echo clicked"));
  ASSERT_TRUE(eventually([&] { return !session_.recorded().empty(); }));
  const std::vector<std::string> recorded = session_.recorded();
  // The option, the URL and the token line. The token's value is not compared, as it depends on
  // the server.
  ASSERT_EQ(recorded.size(), 3u);
  EXPECT_EQ(recorded[0], "--reminder-url");
  EXPECT_TRUE(recorded[1].starts_with("tessavorin-reminder://")) << recorded[1];
  // Clicked, the reminder is done with, and so is the agent.
  EXPECT_EQ(session_.wait_agent(agent, seconds(30)), 0);
  EXPECT_EQ(session_.history_rows(), 0);
}

}  // namespace
}  // namespace tessavorin::reminder_agent::testing
