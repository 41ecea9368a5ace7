/*
 * Lets the page look for an update, download it and start its installer, with one command for each
 * step. A successful check stores the release in the shared state under a new id, which the page
 * passes to the later commands. The slow part of each step runs on a worker with its own copies,
 * and a continuation on the main thread updates the state and replies. install accepts only an
 * entry whose download has finished, and install and close both remove the entry.
 */
#include "shell/updater_plugin.h"

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

#include "command_protocol/refusal.h"
#include "shell/main_thread.h"
#include "shell/shell.h"
#include "updater/check.h"
#include "updater/installer.h"
#include "updater/platform_key.h"

namespace tessavorin::shell {

using command_protocol::CommandReply;
using command_protocol::ReplyFn;

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kDefaultCheckTimeout = 30s;
constexpr std::chrono::milliseconds kDefaultDownloadTimeout = 600s;
// Longest time-out the page may ask for.
constexpr std::int64_t kMaxTimeoutMs = 3'600'000;
// Progress events carry at least this many bytes, but for the last one.
constexpr std::size_t kProgressEventBytes = 256 * 1024;
constexpr const char* kUserAgentPrefix = "tessavorin/";

// An update the page holds by its resource id.
struct PendingUpdate {
  updater::Release release;
  // Shared with the download's worker, so the flag stays valid after the entry has been erased.
  std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
  bool downloading = false;
  std::shared_ptr<updater::DownloadedInstaller> installer;  // set once downloaded and verified
};

// The plugin's state, shared by its handlers; touched on the main thread only.
struct UpdaterState {
  config::UpdaterConfig settings;
  std::string current_version;
  updater::Transport transport;
  std::map<std::int64_t, PendingUpdate> updates;
  // Ids count up from 1 and are not handed out again, so an old id cannot reach a later update.
  std::int64_t next_id = 1;

  UpdaterState() = default;
  UpdaterState(const UpdaterState&) = delete;
  UpdaterState& operator=(const UpdaterState&) = delete;
  ~UpdaterState() {
    for (auto& [id, update] : updates) *update.cancelled = true;
  }
};

CommandReply error_reply(const std::string& message) { return CommandReply::error(nlohmann::json(message)); }

// The "timeout" argument in milliseconds: absent or null gives `fallback`; anything but an
// integer from 1 to kMaxTimeoutMs is refused.
std::optional<std::chrono::milliseconds> timeout_argument(const nlohmann::json& args,
                                                          std::chrono::milliseconds fallback) {
  const auto it = args.find("timeout");
  if (it == args.end() || it->is_null()) return fallback;
  // A number parsed as floating point is refused even when it is whole: 30000 passes, 30000.0 does
  // not.
  if (!it->is_number_integer()) return std::nullopt;
  // An unsigned number beyond the int64 range turns negative here and fails the lower bound. At
  // the upper end 3600000 is accepted and 3600001 is refused.
  const std::int64_t value = it->get<std::int64_t>();
  if (value < 1 || value > kMaxTimeoutMs) return std::nullopt;
  return std::chrono::milliseconds(value);
}

// A missing id and one of the wrong type both give nullopt, and the callers report either as a
// missing argument.
std::optional<std::int64_t> rid_argument(const nlohmann::json& args) {
  const auto it = args.find("rid");
  if (it == args.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
}

// Relays a download's progress from the worker thread to the page, a few hundred kilobytes
// at a time.
class ProgressRelay {
 public:
  // The pointer is only carried on the worker and is dereferenced on the main thread, so the shell
  // must outlive the events still queued.
  ProgressRelay(Shell* shell, std::int64_t rid) : shell_(shell), rid_(rid) {}

  // An unknown length leaves "contentLength" out of the event instead of sending null.
  void started(std::optional<std::uint64_t> content_length) {
    nlohmann::json data = nlohmann::json::object();
    if (content_length) data["contentLength"] = *content_length;
    send("Started", std::move(data));
  }
  // Adds up lengths until an event is worth sending. With chunks of 100000 bytes the first two
  // only raise the sum to 200000; the third makes it 300000, which passes 262144, so one event
  // reports 300000 and the count restarts at 0.
  void chunk(std::size_t length) {
    pending_ += length;
    if (pending_ >= kProgressEventBytes) flush();
  }
  // The rest goes out before the closing event, so the reported lengths add up to all the bytes
  // counted.
  void finished() {
    flush();
    send("Finished", nlohmann::json::object());
  }

 private:
  // A zero count sends nothing, as when the last chunk has just set off an event itself.
  void flush() {
    if (pending_ == 0) return;
    send("Progress", {{"chunkLength", pending_}});
    pending_ = 0;
  }
  // Runs on the worker. The payload is complete before it is posted, so the main thread shares no
  // data with the relay.
  void send(const char* event, nlohmann::json data) {
    nlohmann::json payload = {{"rid", rid_}, {"event", event}, {"data", std::move(data)}};
    post_to_main([shell = shell_, payload = std::move(payload)] { shell->emit(kUpdaterProgressEvent, payload); });
  }

  Shell* shell_;
  std::int64_t rid_;
  std::size_t pending_ = 0;
};

void check(const std::shared_ptr<UpdaterState>& state, const nlohmann::json& args, ReplyFn reply) {
  const auto timeout = timeout_argument(args, kDefaultCheckTimeout);
  if (!timeout) {
    reply(CommandReply::refusal(
        command_protocol::refusal_invalid_argument("plugin:updater|check", "timeout", "milliseconds")));
    return;
  }
  // The request holds copies of the settings, so the worker does not touch the shared state.
  updater::CheckRequest request{state->settings.endpoints, state->current_version, updater::platform_key(), *timeout,
                                state->transport};
  using Outcome = base::Expected<std::optional<updater::Release>, updater::Error>;
  run_then_on_main<Outcome>([request = std::move(request)] { return updater::check_for_update(request); },
                            [state, reply = std::move(reply)](Outcome outcome) {
                              // The outcome has three cases: a failure is replied as an error, a
                              // check without a new release as null, and only a found release uses
                              // up an id.
                              if (!outcome) return reply(error_reply(outcome.error().message));
                              if (!*outcome) return reply(CommandReply::value(nullptr));
                              const std::int64_t rid = state->next_id++;
                              const updater::Release& release = **outcome;
                              // `release` refers into `outcome`, so the metadata must be built
                              // before the move below empties it. A missing date and empty notes
                              // are sent as null.
                              nlohmann::json metadata = {
                                  {"rid", rid},
                                  {"currentVersion", state->current_version},
                                  {"version", release.version.text()},
                                  {"date", release.pub_date ? nlohmann::json(*release.pub_date) : nlohmann::json()},
                                  {"body", release.notes.empty() ? nlohmann::json() : nlohmann::json(release.notes)},
                              };
                              state->updates.emplace(rid, PendingUpdate{std::move(**outcome)});
                              reply(CommandReply::value(metadata));
                            });
}

void download(Shell& shell, const std::shared_ptr<UpdaterState>& state, const nlohmann::json& args, ReplyFn reply) {
  const auto rid = rid_argument(args);
  if (!rid)
    return reply(CommandReply::refusal(command_protocol::refusal_missing_argument("plugin:updater|download", "rid")));
  const auto timeout = timeout_argument(args, kDefaultDownloadTimeout);
  if (!timeout) {
    return reply(CommandReply::refusal(
        command_protocol::refusal_invalid_argument("plugin:updater|download", "timeout", "milliseconds")));
  }
  const auto it = state->updates.find(*rid);
  if (it == state->updates.end()) return reply(error_reply("the update is not known"));
  PendingUpdate& update = it->second;
  if (update.downloading) return reply(error_reply("the update is already downloading"));
  // Set before the work leaves the main thread, so a second call for this id is turned away. The
  // installer of an earlier download is dropped too, so install refuses until the new download is
  // complete.
  update.downloading = true;
  update.installer.reset();

  using Outcome = base::Expected<updater::DownloadedInstaller, updater::Error>;
  // Everything the worker needs is copied in, because the entry may be erased while it runs. The
  // observer only borrows the relay and the flag, which this closure keeps alive for the whole
  // call.
  auto work = [release = update.release, key = state->settings.pubkey, transport = state->transport,
               cancelled = update.cancelled, timeout = *timeout, relay = ProgressRelay(&shell, *rid)]() mutable {
    const updater::DownloadObserver observer{
        [&relay](std::optional<std::uint64_t> length) { relay.started(length); },
        [&relay](std::size_t length) { relay.chunk(length); }, cancelled.get()};
    Outcome outcome = updater::download_installer(release, key, timeout, transport, observer);
    // After a failed download the page gets no "Finished" event, only the error reply.
    if (outcome) relay.finished();
    return outcome;
  };
  run_then_on_main<Outcome>(std::move(work), [state, rid = *rid, reply = std::move(reply)](Outcome outcome) {
    // Looked up again by id, because the reference taken before the download would dangle once the
    // page has closed the update.
    const auto entry = state->updates.find(rid);
    // Closed meanwhile: the downloaded file goes with `outcome`.
    if (entry == state->updates.end()) return reply(error_reply("the update was closed"));
    // Cleared on failure too, so the page can try the download again with the same id.
    entry->second.downloading = false;
    if (!outcome) return reply(error_reply(outcome.error().message));
    entry->second.installer = std::make_shared<updater::DownloadedInstaller>(std::move(*outcome));
    reply(CommandReply::value(nullptr));
  });
}

void quit_application() {
  if (GApplication* application = g_application_get_default()) g_application_quit(application);
}

void install(const std::shared_ptr<UpdaterState>& state, const nlohmann::json& args, ReplyFn reply) {
  const auto rid = rid_argument(args);
  if (!rid)
    return reply(CommandReply::refusal(command_protocol::refusal_missing_argument("plugin:updater|install", "rid")));
  const auto it = state->updates.find(*rid);
  if (it == state->updates.end()) return reply(error_reply("the update is not known"));
  if (!it->second.installer) return reply(error_reply("the update has not been downloaded"));
  // Checked before the entry is changed, so an unsupported mode leaves the finished download in
  // place.
  const auto arguments = installer_arguments(state->settings.windows_install_mode);
  if (!arguments) return reply(error_reply("the configured install mode is not supported"));
  // The update is used up from here on. A second install with this id is answered as not known,
  // and after a failed launch the page has to check and download again.
  std::shared_ptr<updater::DownloadedInstaller> installer = std::move(it->second.installer);
  state->updates.erase(it);

  using Outcome = base::Expected<void, updater::Error>;
  run_then_on_main<Outcome>(
      [installer, key = state->settings.pubkey, arguments = *arguments] {
        return updater::launch_installer(*installer, key, arguments);
      },
      [reply = std::move(reply)](Outcome outcome) {
        // A failed launch returns before the quit is posted, so the program keeps running.
        if (!outcome) return reply(error_reply(outcome.error().message));
        reply(CommandReply::value(nullptr));
        // The installer replaces this program: leave once the page has its answer.
        post_to_main(quit_application);
      });
}

// Also the way to abandon a running download: the worker's copy of the flag pointer sees the
// change, and its continuation finds no entry and replies that the update was closed. An installer
// that was ready goes with the entry.
void close_resource(const std::shared_ptr<UpdaterState>& state, const nlohmann::json& args, ReplyFn reply) {
  const auto rid = rid_argument(args);
  if (!rid)
    return reply(CommandReply::refusal(command_protocol::refusal_missing_argument("plugin:resources|close", "rid")));
  const auto it = state->updates.find(*rid);
  if (it == state->updates.end()) return reply(error_reply("the resource is not known"));
  *it->second.cancelled = true;
  state->updates.erase(it);
  reply(CommandReply::value(nullptr));
}

}  // namespace

// An empty list is a valid answer and means that no option is passed, while nullopt means the mode
// is unknown. The comparison is exact, so "basicUi" is accepted and "basicui" is not.
std::optional<std::vector<std::string>> installer_arguments(std::string_view install_mode) {
  if (install_mode == "passive") return std::vector<std::string>{"--passive"};
  if (install_mode == "quiet") return std::vector<std::string>{"--quiet"};
  if (install_mode == "basicUi") return std::vector<std::string>{};
  return std::nullopt;
}

void install_updater_plugin(Shell& shell) {
  shell.add_plugin("updater");
  // The handlers and the continuations of running jobs each hold this pointer, so the state lives
  // until the last of them is gone.
  auto state = std::make_shared<UpdaterState>();
  state->settings = shell.context().config.updater;
  state->current_version = shell.context().config.identity.version;
  // Version "1.2.3" gives the user agent "tessavorin/1.2.3".
  state->transport.user_agent = kUserAgentPrefix + state->current_version;
  state->transport.ca_file = state->settings.ca_file;

  shell.register_builtin("plugin:updater|check", [state](Shell&, const nlohmann::json& args, ReplyFn reply) {
    check(state, args, std::move(reply));
  });
  shell.register_builtin("plugin:updater|download", [state](Shell& s, const nlohmann::json& args, ReplyFn reply) {
    download(s, state, args, std::move(reply));
  });
  shell.register_builtin("plugin:updater|install", [state](Shell&, const nlohmann::json& args, ReplyFn reply) {
    install(state, args, std::move(reply));
  });
  // The pending updates are the only resources the page holds.
  shell.register_builtin("plugin:resources|close", [state](Shell&, const nlohmann::json& args, ReplyFn reply) {
    close_resource(state, args, std::move(reply));
  });
}

}  // namespace tessavorin::shell
