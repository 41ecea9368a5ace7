// The command harness: the program's real setup step and command dispatcher against a given
// data directory, without a window. It reads one JSON line per call from standard input and
// answers each, in order, with one JSON line on standard output:
//
//   in:  {"command": NAME, "args": ARGS}      ARGS exactly as the page sends them
//   out: {"ok": REPLY} | {"err": ERROR}       ERROR: the error value, or the shell's refusal text
//
//   in:  {"secondInstance": [ARG, ...]}       a second start handing over its argument list
//   out: {"event": NAME, "payload": P}        for each host event it raised, then {"ok": null}
//
// Links the program would open are not opened: each is written as {"opened": URL} before the
// command's answer. The session commands use the keyring of the session bus the harness finds
// in its environment. Usage: command-harness --data-dir DIR [--now UNIX_SECONDS] [--executable PATH]
// (--now fixes the clock the commands and the session vault read, for tests of time limits;
// --executable names the program whose notification identity the reminder commands check).
#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "command_line/reminder_handover.h"
#include "command_protocol/command_message.h"
#include "command_protocol/refusal.h"
#include "commands/app_state.h"
#include "commands/dispatcher.h"
#include "desktop_services/command_services.h"
#include "desktop_services/main_loop.h"
#include "json/parse.h"

namespace {

using tessavorin::command_protocol::CommandReply;

// Standard input read in large blocks: a line may be hundreds of megabytes long.
class LineReader {
 public:
  // The next line without its newline; false at the end of the input.
  bool next(std::string& line) {
    line.clear();
    while (true) {
      const char* newline = static_cast<const char*>(std::memchr(buffer_ + start_, '\n', end_ - start_));
      if (newline) {
        const std::size_t length = newline - (buffer_ + start_);
        line.append(buffer_ + start_, length);
        start_ += length + 1;
        return true;
      }
      line.append(buffer_ + start_, end_ - start_);
      start_ = end_ = 0;
      const ssize_t got = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
      if (got <= 0) return !line.empty();
      end_ = static_cast<std::size_t>(got);
    }
  }

 private:
  char buffer_[1 << 16];
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

void write_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

class Harness {
 public:
  Harness(const tessavorin::commands::AppState& state, std::optional<std::int64_t> now,
          std::optional<std::string> executable) {
    services_ = tessavorin::desktop_services::command_services(state);
    if (now) services_.clock = [now] { return *now; };
    if (now || executable) {
      services_.platform_handlers =
          tessavorin::desktop_services::desktop_platform_handlers(state, services_.clock, std::move(executable));
    }
    services_.open_url = [](const std::string& url) {
      write_line(nlohmann::json({{"opened", url}}).dump());
      return std::string();
    };
  }

  // Main thread: handles one input line; `done` runs once its answer is written.
  void handle(const std::string& line, std::function<void()> done) {
    tessavorin::command_protocol::ReplyFn reply = [done](CommandReply answer) {
      write_line(answer.envelope());
      done();
    };
    if (tessavorin::command_protocol::starts_with_member(line, "secondInstance")) {
      auto parsed = tessavorin::json::parse_json(line, tessavorin::command_protocol::kMaxMessageDepth);
      if (!parsed || !parsed->is_object() || !(*parsed)["secondInstance"].is_array()) {
        reply(CommandReply::refusal(tessavorin::command_protocol::refusal_malformed_message()));
        return;
      }
      std::vector<std::string> args;
      for (const auto& arg : (*parsed)["secondInstance"]) args.push_back(arg.is_string() ? arg.get<std::string>() : "");
      tessavorin::command_line::deliver_reminder_activation(
          args,
          [] {
            write_line(
                nlohmann::json({{"event", tessavorin::command_line::kReminderActivationEvent}, {"payload", nullptr}})
                    .dump());
          },
          [] {});
      reply(CommandReply::value(nullptr));
      return;
    }
    auto message = tessavorin::command_protocol::read_command_message(line, "command");
    switch (message.status) {
      case tessavorin::command_protocol::CommandMessage::Status::Malformed:
        reply(CommandReply::refusal(tessavorin::command_protocol::refusal_malformed_message()));
        return;
      case tessavorin::command_protocol::CommandMessage::Status::Unreadable:
      case tessavorin::command_protocol::CommandMessage::Status::Ok:
        break;
    }
    if (!tessavorin::commands::dispatch_native_command(message.command, std::move(message.args), reply, services_)) {
      reply(CommandReply::refusal(tessavorin::command_protocol::refusal_not_found(message.command)));
    }
  }

 private:
  tessavorin::commands::CommandServices services_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string data_dir;
  std::optional<std::int64_t> now;
  std::optional<std::string> executable;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--data-dir") {
      data_dir = argv[i + 1];
    } else if (option == "--now") {
      now = std::stoll(argv[i + 1]);
    } else if (option == "--executable") {
      executable = argv[i + 1];
    }
  }
  if (data_dir.empty()) {
    std::fprintf(stderr, "usage: command-harness --data-dir DIR [--now UNIX_SECONDS] [--executable PATH]\n");
    return 2;
  }
  tessavorin::commands::AppState state;
  if (auto failure = tessavorin::commands::setup_state_in(data_dir, state)) {
    std::fprintf(stderr, "setup step failed: %s\n", failure->c_str());
    return 101;
  }
  Harness harness(state, now, std::move(executable));
  LineReader input;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);

  // One line at a time: the next is read once the previous one is answered.
  std::function<void()> next;
  next = [&] {
    std::string line;
    while (input.next(line)) {
      if (line.find_first_not_of(" \t\r") != std::string::npos) {
        harness.handle(line, [&] { tessavorin::desktop_services::post_to_main(next); });
        return;
      }
    }
    g_main_loop_quit(loop);
  };
  tessavorin::desktop_services::post_to_main(next);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return 0;
}
