// The session commands through the real dispatcher over the desktop keyring: store, read and
// delete on a warm process, and a new process's first read (the harness started, one command
// answered) beside the same process answering a read that the gate refuses, which never
// reaches the keyring. Needs an unlocked keyring: run through bench/run-session.sh.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "command_protocol/command_message.h"
#include "commands/app_state.h"
#include "commands/dispatcher.h"
#include "contract/harness_process.h"
#include "desktop_services/command_services.h"

namespace {

using tessavorin::command_protocol::CommandReply;

const std::string kScope =
    R"({"schemaVersion":1,"backend":"https://sync.example.com","accountId":"3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f")";
const std::string kSession = R"("session":{"token":")" + std::string(64, 't') +
                             R"(","expiresAt":"2999-01-01T00:00:00Z","user":{"id":)"
                             R"("3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f","email":"ada@example.com"}})";

// A command message; the shell names the command "cmd", the harness "command".
std::string message(const char* key, const char* name, const std::string& request) {
  return std::string(R"({")") + key + R"(":")" + name + R"(","args":{"request":)" + request + "}}";
}

const std::string kRead = message("cmd", "session_read", kScope + "}");
const std::string kDelete = message("cmd", "session_delete", kScope + "}");
const std::string kWrite = message("cmd", "session_write", kScope + "," + kSession + "}");

struct Fixture {
  Fixture() {
    char pattern[] = "/tmp/tessavorin-bench-session-XXXXXX";
    dir = ::mkdtemp(pattern);
    if (tessavorin::commands::setup_state_in(dir, state)) std::abort();
    services = tessavorin::desktop_services::command_services(state);
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  // Sends one message and runs the main loop until its answer; aborts on an error answer.
  std::string call(const std::string& text) {
    auto message = tessavorin::command_protocol::read_command_message(text);
    std::string answer;
    bool done = false;
    tessavorin::command_protocol::ReplyFn reply = [&](CommandReply r) {
      answer = r.envelope();
      done = true;
    };
    tessavorin::commands::dispatch_native_command(message.command, std::move(message.args), reply, services);
    while (!done) g_main_context_iteration(nullptr, TRUE);
    if (answer.find("\"err\"") != std::string::npos) {
      std::fprintf(stderr, "session command failed (no unlocked keyring?): %s\n", answer.c_str());
      std::abort();
    }
    return answer;
  }
  std::string dir;
  tessavorin::commands::AppState state;
  tessavorin::commands::CommandServices services;
};

void BM_SessionWrite(benchmark::State& bench) {
  Fixture fixture;
  for (auto _ : bench) benchmark::DoNotOptimize(fixture.call(kWrite));
  fixture.call(kDelete);
}
BENCHMARK(BM_SessionWrite)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SessionRead(benchmark::State& bench) {
  Fixture fixture;
  fixture.call(kWrite);
  for (auto _ : bench) benchmark::DoNotOptimize(fixture.call(kRead));
  fixture.call(kDelete);
}
BENCHMARK(BM_SessionRead)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SessionDelete(benchmark::State& bench) {
  Fixture fixture;
  for (auto _ : bench) {
    bench.PauseTiming();
    fixture.call(kWrite);
    bench.ResumeTiming();
    benchmark::DoNotOptimize(fixture.call(kDelete));
  }
}
BENCHMARK(BM_SessionDelete)->UseRealTime()->Unit(benchmark::kMillisecond);

// A new harness process answering `line` first.
void first_call(benchmark::State& bench, const std::string& harness_line) {
  for (auto _ : bench) {
    auto harness = std::make_unique<tessavorin::contract::HarnessProcess>(std::string(), std::nullopt,
                                                                          tessavorin::contract::SessionBus::Inherited);
    benchmark::DoNotOptimize(harness->call(harness_line));
    bench.PauseTiming();
    harness.reset();
    bench.ResumeTiming();
  }
}

void BM_FirstCall_read(benchmark::State& bench) {
  Fixture fixture;
  fixture.call(kWrite);
  first_call(bench, message("command", "session_read", kScope + "}"));
  fixture.call(kDelete);
}
BENCHMARK(BM_FirstCall_read)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FirstCall_refusedRead(benchmark::State& bench) {
  first_call(bench, message("command", "session_read", R"({"schemaVersion":2})"));
}
BENCHMARK(BM_FirstCall_refusedRead)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
