/*
 * Runs a GLib main loop around refresh(), which settles what is shown, delivers what is due and
 * arms the timer for the rest. The timer and the retry call it directly; folder changes, server
 * changes and clicks ask for it through an idle source, so that a burst of events makes one pass.
 * Clicks and closings first change the queue themselves. run_delivery_agent takes the file lock
 * before all this and keeps its descriptor open, because the agent releases and retakes the lock
 * through it.
 */
#include "reminder_agent/delivery_agent.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <gio/gio.h>
#include <glib-unix.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "reminder_agent/agent_queue.h"
#include "reminder_agent/delivery_plan.h"
#include "reminder_agent/notification_server.h"
#include "reminder_agent/open_command.h"
#include "reminder_agent/toast_text.h"
#include "windows_api/file_identity.h"
#include "windows_product/machine_reminders.h"
#include "windows_product/notification_identity.h"
#include "windows_product/reminder_agent_files.h"

namespace tessavorin::reminder_agent {
namespace {

// 369 years with 89 leap days are 134,774 days, times 86,400 seconds.
constexpr DateTime kSecondsFrom1601To1970 = 11'644'473'600;

// Counts 100-nanosecond intervals since 1601, on the same real-time clock as the timer, so both
// agree on when a toast is due.
DateTime now_date_time() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return (static_cast<DateTime>(now.tv_sec) + kSecondsFrom1601To1970) * kIntervalsPerSecond + now.tv_nsec / 100;
}

timespec unix_time_of(DateTime time) {
  const DateTime since_1970 = time - kSecondsFrom1601To1970 * kIntervalsPerSecond;
  // An all-zero time would disarm the timerfd. One nanosecond past the epoch is long gone as an
  // absolute time, so the timer fires at once.
  if (since_1970 <= 0) return {0, 1};
  // The remainder is below one second, so the nanoseconds stay in range: 5 intervals left over
  // give 500 ns.
  return {static_cast<time_t>(since_1970 / kIntervalsPerSecond),
          static_cast<long>(since_1970 % kIntervalsPerSecond) * 100};
}

// A descriptor closed with its owner.
class Descriptor {
 public:
  // A negative descriptor stands for none and is not closed. Copying is barred because two owners
  // would close the same number twice.
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

template <class T>
struct GObjectUnref {
  void operator()(T* object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

// Runs in the intermediate child between fork and exec: async-signal-safe calls only.
void detach_from_session(gpointer) { (void)::setsid(); }

// The lock descriptor and the bus are borrowed and must outlive the agent. Its callbacks hold its
// address, so it must stay in place while they are registered.
class DeliveryAgent {
 public:
  // A timer that could not be created shows as a negative descriptor, which run() checks.
  DeliveryAgent(const AgentOptions& options, int lock_fd, GDBusConnection* bus)
      : options_(options), folder_(windows_product::notification_folder(options.data_directory)), lock_fd_(lock_fd),
        bus_(bus), server_(bus), loop_(g_main_loop_new(nullptr, FALSE)),
        timer_(timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK)) {}

  ~DeliveryAgent() {
    // An id is 0 when its source was not added or has already fired; the one-shot callbacks reset
    // theirs, so no stale id is removed here.
    for (guint source : {timer_source_, retry_source_, refresh_source_}) {
      if (source != 0) g_source_remove(source);
    }
    if (signal_subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_, signal_subscription_);
    if (name_watch_ != 0) g_bus_unwatch_name(name_watch_);
    if (monitor_) g_signal_handlers_disconnect_by_data(monitor_.get(), this);
    g_main_loop_unref(loop_);
  }

  // Gives 1 when the timer or the folder watch cannot be set up, otherwise 0 once the agent has
  // ended.
  int run() {
    if (timer_.get() < 0) return 1;
    GFile* folder = g_file_new_for_path(folder_.c_str());
    monitor_.reset(g_file_monitor_directory(folder, G_FILE_MONITOR_NONE, nullptr, nullptr));
    g_object_unref(folder);
    if (!monitor_) return 1;
    g_file_monitor_set_rate_limit(monitor_.get(), 100);
    g_signal_connect(monitor_.get(), "changed", G_CALLBACK(on_folder_changed), this);
    timer_source_ = g_unix_fd_add(timer_.get(), G_IO_IN, on_timer, this);
    // Subscribed for any sender, since the server can be replaced while the agent runs; on_signal
    // checks the sender against the current owner.
    signal_subscription_ = g_dbus_connection_signal_subscribe(
        bus_, nullptr, kNotificationsInterface, nullptr, kNotificationsPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        on_signal, this, nullptr);
    name_watch_ = g_bus_watch_name_on_connection(bus_, kNotificationsName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                 on_server_appeared, on_server_vanished, this, nullptr);
    refresh();
    // The first pass may already have ended the agent. Quitting a loop that is not yet running has
    // no effect, so running it now would wait without end.
    if (!finished_) g_main_loop_run(loop_);
    return 0;
  }

 private:
  // --- the queue -------------------------------------------------------------------------

  void refresh() {
    // Callbacks already due can still run after the loop was told to quit. The lock is free by
    // then and another agent may be delivering.
    if (finished_) return;
    if (!queue_) queue_ = AgentQueue::open(folder_);
    if (!queue_) {
      finish_when_idle();
      return;
    }
    if (!server_.found()) server_.find();
    // Done before delivering, so that records of ended notifications neither linger nor keep the
    // agent alive.
    settle_shown();
    auto scheduled = queue_->scheduled();
    if (!scheduled) {
      arm_retry();  // an unreadable file: look again later
      return;
    }
    std::vector<Scheduled> times;
    // Points into *scheduled, which must stay unchanged until the deliveries are done. The plan
    // holds only seqs from that list, so each lookup below finds its toast.
    std::map<std::int64_t, const ScheduledToast*> by_seq;
    for (const ScheduledToast& toast : *scheduled) {
      times.push_back({toast.seq, toast.delivery});
      by_seq[toast.seq] = &toast;
    }
    const DeliveryPlan plan = plan_delivery(times, now_date_time());
    (void)queue_->drop_scheduled(plan.expired);
    bool waiting = false;
    for (const std::int64_t seq : plan.due) {
      // Without a server the rest would fail too. If 4, 7 and 9 are due and 7 fails, 4 is done
      // while 7 and 9 stay scheduled for the retry.
      if (!deliver(*by_seq[seq])) {
        waiting = true;
        break;
      }
    }
    // Covers future toasts only. Those still due lie in the past and rely on the retry instead.
    arm_timer(plan.next_wake);
    if (waiting) arm_retry();
    finish_when_idle();
  }

  // Shown notifications that ended (another server, no server) are forgotten; those whose
  // rows the host removed are closed first.
  void settle_shown() {
    const auto shown = queue_->shown();
    if (!shown) return;
    const std::string key = server_.found() ? server_.key() : std::string();
    for (const ShownNotification& notification : *shown) {
      // With no server found this is false for every record, so all of them are forgotten.
      const bool ours = server_.found() && notification.server == key;
      if (ours && !notification.cleared) continue;
      // Closed only when the current server gave the id; under another server the same number
      // could belong to some other program's notification.
      if (ours) server_.close(notification.notification_id);
      (void)queue_->forget_shown(notification.history_seq);
      tokens_.erase(notification.notification_id);
    }
  }

  // False while no server shows it.
  bool deliver(const ScheduledToast& toast) {
    const auto text = read_toast_text(toast.content);
    if (!text) {
      // A toast that cannot be read can never be shown.
      (void)queue_->drop_scheduled({toast.seq});
      return true;
    }
    if (!server_.found() && !server_.find()) return false;
    const auto id = server_.notify(*text);
    // The toast stays scheduled. Dropping the server makes the next pass look for one again.
    if (!id) {
      server_.lose();
      return false;
    }
    // The id is known only after the server has shown the toast, so recording comes second. A
    // crash in between shows the toast again rather than losing it.
    const auto moved = queue_->record_delivery(toast.seq, *id, server_.key());
    // Removed by the host meanwhile, or not recorded (it stays scheduled and comes again):
    // either way this notification must not stay.
    if (!moved || !*moved) server_.close(*id);
    return true;
  }

  // --- waking ------------------------------------------------------------------------------

  void arm_timer(std::optional<DateTime> wake) {
    // Left at zero, the value disarms the timer, which is right when nothing lies ahead. The
    // interval stays zero too, so the timer fires once per arming.
    itimerspec spec{};
    if (wake) spec.it_value = unix_time_of(*wake);
    (void)timerfd_settime(timer_.get(), TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr);
  }

  void arm_retry() {
    // A pending retry is kept as it is, so repeated requests do not push it back.
    if (retry_source_ == 0) retry_source_ = g_timeout_add_seconds(options_.retry_seconds, on_retry, this);
  }

  void refresh_soon() {
    // Requests made while one is pending fall together. The pass also runs after the calling
    // callback has returned, not in the middle of it.
    if (refresh_source_ == 0) refresh_source_ = g_idle_add(on_refresh, this);
  }

  // Ends the agent when nothing is scheduled or shown. The lock is let go before a last look,
  // so that a host that adds a toast after that look finds the lock free and starts an agent.
  void finish_when_idle() {
    if (queue_) {
      const auto left = queue_->anything_left();
      // A failed read counts as something left, so the agent stays.
      if (!left || *left) return;
    }
    (void)::flock(lock_fd_, LOCK_UN);
    if (queue_) {
      const auto left = queue_->anything_left();
      // A toast arrived between the two looks. If the lock can be retaken this agent goes on; if
      // not, another one holds it and delivers, and this one ends.
      if (left && *left && ::flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) {
        refresh_soon();
        return;
      }
    }
    finished_ = true;
    g_main_loop_quit(loop_);
  }

  // --- clicks ------------------------------------------------------------------------------

  const ShownNotification* own_notification(std::uint32_t id) {
    if (!queue_ || !server_.found()) return nullptr;
    // Keeps the rows alive for the returned pointer, which is good until the next call replaces
    // them. A failed read leaves the list empty and the result null.
    shown_cache_ = queue_->shown().value_or(std::vector<ShownNotification>{});
    for (const ShownNotification& notification : shown_cache_) {
      if (notification.notification_id == id && notification.server == server_.key()) return &notification;
    }
    return nullptr;
  }

  void open_reminder(const ShownNotification& notification) {
    auto history_text = queue_->history_content(notification.history_seq);
    if (!history_text) return;
    const auto text = read_toast_text(*history_text);
    if (!text || text->launch.empty()) return;
    windows_api::FileIdentityPlatform identity(folder_, windows_product::user_data_directory() / "applications");
    const auto command = identity.registry().read_string(windows_product::kCommandKey, "");
    if (!command || !*command) {
      std::fprintf(stderr, "tessavorin-reminder-agent: no open command is registered\n");
      return;
    }
    auto arguments = open_command_arguments(**command, text->launch);
    if (!arguments) return;
    std::vector<gchar*> argv;
    // The pointers lead into the strings of *arguments, which must live until the spawn call
    // returns.
    for (std::string& argument : *arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // A copy, so the changes below reach the started program and not the agent. Setting a variable
    // may move the array, hence the reassignment.
    gchar** environment = g_get_environ();
    const auto token = tokens_.find(notification.notification_id);
    if (token != tokens_.end()) {
      environment = g_environ_setenv(environment, "XDG_ACTIVATION_TOKEN", token->second.c_str(), TRUE);
      environment = g_environ_setenv(environment, "DESKTOP_STARTUP_ID", token->second.c_str(), TRUE);
    } else {
      // Without a token for this click, one the agent itself inherited at its start must not be
      // passed on.
      environment = g_environ_unsetenv(environment, "XDG_ACTIVATION_TOKEN");
      environment = g_environ_unsetenv(environment, "DESKTOP_STARTUP_ID");
    }
    GError* error = nullptr;
    // No shell and no PATH search are involved, so the first argument must be the program's path.
    // GLib reaps the child, and its own session keeps it apart from the agent's.
    if (!g_spawn_async(nullptr, argv.data(), environment, G_SPAWN_STDIN_FROM_DEV_NULL, detach_from_session, nullptr,
                       nullptr, &error)) {
      std::fprintf(stderr, "tessavorin-reminder-agent: the open command did not start: %s\n", error->message);
      g_error_free(error);
    }
    g_strfreev(environment);
  }

  void on_action(std::uint32_t id, const char* action) {
    const ShownNotification* notification = own_notification(id);
    if (notification == nullptr) return;
    // Copied because the pointer leads into shown_cache_, which a later lookup replaces.
    const ShownNotification clicked = *notification;
    if (std::string_view(action) == "default") open_reminder(clicked);
    // A clicked reminder is done with, as a clicked toast leaves the notification centre.
    server_.close(id);
    (void)queue_->forget_shown(clicked.history_seq);
    tokens_.erase(id);
    refresh_soon();
  }

  void on_closed(std::uint32_t id) {
    const ShownNotification* notification = own_notification(id);
    // Erased before the ownership check, since tokens are stored for any id the server names.
    // After the agent's own close the record is usually forgotten already, and the lookup then
    // gives null.
    tokens_.erase(id);
    if (notification == nullptr) return;
    (void)queue_->forget_shown(notification->history_seq);
    refresh_soon();
  }

  // --- callbacks ---------------------------------------------------------------------------

  static void on_signal(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* signal,
                        GVariant* parameters, gpointer data) {
    auto& agent = *static_cast<DeliveryAgent*>(data);
    // Both signals are broadcast: only the server that gave the ids speaks for them.
    if (!agent.server_.found() || sender == nullptr || agent.server_.owner() != sender) return;
    const std::string_view name = signal;
    // The type is checked first because unpacking with a format that does not match is a
    // programming error to GLib.
    if (name == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
      guint32 id = 0;
      const gchar* action = nullptr;
      g_variant_get(parameters, "(u&s)", &id, &action);
      agent.on_action(id, action);
    } else if (name == "NotificationClosed" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
      guint32 id = 0;
      guint32 reason = 0;
      g_variant_get(parameters, "(uu)", &id, &reason);
      agent.on_closed(id);
    } else if (name == "ActivationToken" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
      guint32 id = 0;
      const gchar* token = nullptr;
      g_variant_get(parameters, "(u&s)", &id, &token);
      // Kept for the click that follows, where open_reminder picks it up. The text belongs to the
      // signal's parameters, so it is copied.
      agent.tokens_[id] = token;
    }
  }

  static void on_server_appeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
    auto& agent = *static_cast<DeliveryAgent*>(data);
    // The watch also reports an owner that was there from the start, which the first pass may have
    // found already.
    if (agent.server_.found() && agent.server_.owner() == owner) return;
    agent.server_.lose();
    agent.refresh_soon();
  }

  static void on_server_vanished(GDBusConnection*, const gchar*, gpointer data) {
    auto& agent = *static_cast<DeliveryAgent*>(data);
    agent.server_.lose();
    agent.refresh_soon();
  }

  static void on_folder_changed(GFileMonitor*, GFile* file, GFile*, GFileMonitorEvent, gpointer data) {
    char* name = g_file_get_basename(file);
    // The prefix also matches the journal files SQLite keeps beside the database, such as the one
    // ending in "-wal", which may be all that a commit changes.
    const bool queue_file = name != nullptr && std::string_view(name).starts_with("notifications.sqlite3");
    g_free(name);
    if (queue_file) static_cast<DeliveryAgent*>(data)->refresh_soon();
  }

  static gboolean on_timer(gint fd, GIOCondition, gpointer data) {
    // The read takes the expiry off the descriptor; left unread, it would stay readable and wake
    // the loop again at once.
    std::uint64_t expirations = 0;
    // ECANCELED: the clock was set; every delivery time is looked at again.
    (void)::read(fd, &expirations, sizeof expirations);
    static_cast<DeliveryAgent*>(data)->refresh();
    return G_SOURCE_CONTINUE;
  }

  static gboolean on_retry(gpointer data) {
    auto& agent = *static_cast<DeliveryAgent*>(data);
    // Reset before the pass, which may need to arm the next retry; arm_retry does nothing while
    // the id is set.
    agent.retry_source_ = 0;
    agent.refresh();
    return G_SOURCE_REMOVE;
  }

  static gboolean on_refresh(gpointer data) {
    auto& agent = *static_cast<DeliveryAgent*>(data);
    agent.refresh_source_ = 0;
    agent.refresh();
    return G_SOURCE_REMOVE;
  }

  AgentOptions options_;
  std::filesystem::path folder_;
  int lock_fd_;
  GDBusConnection* bus_;
  NotificationServer server_;
  GMainLoop* loop_;
  Descriptor timer_;
  std::optional<AgentQueue> queue_;
  GObjectPtr<GFileMonitor> monitor_;
  std::map<std::uint32_t, std::string> tokens_;  // activation tokens by notification id
  std::vector<ShownNotification> shown_cache_;
  guint timer_source_ = 0;
  guint retry_source_ = 0;
  guint refresh_source_ = 0;
  guint signal_subscription_ = 0;
  guint name_watch_ = 0;
  bool finished_ = false;
};

// Whether the queue holds nothing scheduled or shown (no file counts as empty; a failed read
// does not).
bool queue_empty(const std::filesystem::path& folder) {
  auto queue = AgentQueue::open(folder);
  if (!queue) return true;
  const auto left = queue->anything_left();
  return left && !*left;
}

}  // namespace

int run_delivery_agent(const AgentOptions& options) {
  const std::filesystem::path lock_path = windows_product::reminder_agent_lock_path(options.data_directory);
  std::error_code error;
  // Without the notification folder nothing was ever scheduled.
  if (!std::filesystem::is_directory(lock_path.parent_path(), error)) return 0;
  // The lock lasts as long as any copy of this descriptor is open, so O_CLOEXEC keeps a started
  // program from holding it after the agent has ended.
  const Descriptor lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600));
  if (lock.get() < 0) return 1;
  // Another agent delivers.
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return 0;
  // Nothing to do (the host starts an agent after every reminder command): end before connecting
  // to the bus. As when the agent ends later, the lock is let go before a last look.
  const std::filesystem::path folder = windows_product::notification_folder(options.data_directory);
  if (queue_empty(folder)) {
    (void)::flock(lock.get(), LOCK_UN);
    // Goes on only when a toast turned up between the looks and the lock could be taken back.
    if (queue_empty(folder) || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return 0;
  }
  GError* bus_error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &bus_error);
  if (bus == nullptr) {
    std::fprintf(stderr, "tessavorin-reminder-agent: no session bus: %s\n", bus_error->message);
    g_error_free(bus_error);
    return 1;
  }
  int status = 0;
  {
    // The inner scope destroys the agent, which unsubscribes from the bus, before the bus
    // reference is given up.
    DeliveryAgent agent(options, lock.get(), bus);
    status = agent.run();
  }
  g_object_unref(bus);
  return status;
}

}  // namespace tessavorin::reminder_agent
