// The command layer's own cost: a command from its JSON text to its reply text through the
// real message reader and dispatcher (blocking pool, hand-back to the main loop), beside the
// same store operation called directly on the same database.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <filesystem>
#include <string>

#include "canonical/canonical_json.h"
#include "command_protocol/command_message.h"
#include "commands/app_state.h"
#include "commands/command_arguments.h"
#include "commands/dispatcher.h"
#include "commands/storage_commands.h"
#include "desktop_services/command_services.h"
#include "storage/commit_request.h"
#include "storage/workspace_store.h"

namespace {

using tessavorin::command_protocol::CommandReply;

// Gives a benchmark a store of its own in a fresh temporary directory, so generations start from
// the same point each time. The services are built over state and must come after its setup; being
// declared after it, they are also destroyed before it.
struct Fixture {
  Fixture() {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array rather than a
    // pointer to a literal.
    char pattern[] = "/tmp/tessavorin-bench-dispatch-XXXXXX";
    dir = ::mkdtemp(pattern);
    if (tessavorin::commands::setup_state_in(dir, state)) std::abort();
    services = tessavorin::desktop_services::command_services(state);
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  // Sends one message and runs the main loop until its answer.
  std::string call(const std::string& text) {
    // The text must name a command that gets a reply, because only the reply ends the wait below.
    auto message = tessavorin::command_protocol::read_command_message(text);
    std::string answer;
    bool done = false;
    // The lambda holds references to the locals answer and done. That works because call does not
    // return before done is set. The blocking iteration sleeps until the main context has an
    // event, and a reply given before dispatch returns skips the loop altogether.
    tessavorin::command_protocol::ReplyFn reply = [&](CommandReply r) {
      answer = r.envelope();
      done = true;
    };
    tessavorin::commands::dispatch_native_command(message.command, std::move(message.args), reply, services);
    while (!done) g_main_context_iteration(nullptr, TRUE);
    return answer;
  }
  std::string dir;
  tessavorin::commands::AppState state;
  tessavorin::commands::CommandServices services;
};

// Every id comes from the generation, so successive commits add new rows instead of rewriting old
// ones. With generation 3 and prefix "d" the commit is "d3", expects generation 3 and carries
// record "r3", revision "v3" and outbox entry "o3". Callers start at 0 on a new store and raise
// the number by one per commit.
std::string commit_text(int generation, const char* id_prefix) {
  const std::string record = std::string(R"({"id":"r)") + std::to_string(generation) +
                             R"(","value":{"content":{"title":"会议","body":")" + std::string(600, 'x') + R"("}}})";
  return std::string(R"({"schemaVersion":1,"workspaceId":"guest","commitId":")") + id_prefix +
         std::to_string(generation) + R"(","expectedGeneration":)" + std::to_string(generation) +
         R"(,"batch":{"records":{"upsert":[)" + record + R"(],"remove":[]},"revisions":{"append":[{"id":"v)" +
         std::to_string(generation) + R"(","value":{"sequence":1}}],"remove":[]},"outbox":{"upsert":[{"id":"o)" +
         std::to_string(generation) + R"(","value":{"op":"upsert"}}],"remove":[]}}})";
}

void BM_GenerationThroughDispatcher(benchmark::State& bench) {
  Fixture fixture;
  // Built once outside the loop, so the timing covers the call and not the making of its text.
  const std::string text =
      R"({"cmd":"storage_generation","args":{"request":{"schemaVersion":1,"workspaceId":"guest"}}})";
  for (auto _ : bench) benchmark::DoNotOptimize(fixture.call(text));
}
// Real time is needed because the work runs partly on pool threads while this thread sleeps; its
// CPU time alone would miss that part.
BENCHMARK(BM_GenerationThroughDispatcher)->UseRealTime();

void BM_GenerationDirect(benchmark::State& bench) {
  Fixture fixture;
  tessavorin::storage::LoadRequest request{1, "guest"};
  for (auto _ : bench) {
    benchmark::DoNotOptimize(tessavorin::storage::blocking_storage_generation(*fixture.state.workspace_store, request));
  }
}
BENCHMARK(BM_GenerationDirect)->UseRealTime();

void BM_CommitThroughDispatcher(benchmark::State& bench) {
  Fixture fixture;
  int generation = 0;
  for (auto _ : bench) {
    // The text is built inside the timed loop here and in BM_CommitDirect, so its cost weighs on
    // both results and mostly drops out when they are compared.
    const std::string text = R"({"cmd":"storage_commit","args":{"request":)" + commit_text(generation++, "d") + "}}";
    benchmark::DoNotOptimize(fixture.call(text));
  }
}
// The store grows with each commit. A fixed 300 iterations, generations 0 to 299, lets both commit
// benchmarks work on stores of the same size.
BENCHMARK(BM_CommitThroughDispatcher)->UseRealTime()->Iterations(300);

void BM_CommitDirect(benchmark::State& bench) {
  Fixture fixture;
  int generation = 0;
  for (auto _ : bench) {
    // Parses the bare request, without the cmd and args wrapper that the dispatcher version has to
    // unpack.
    auto request = tessavorin::storage::parse_commit_request(nlohmann::json::parse(commit_text(generation++, "c")));
    benchmark::DoNotOptimize(tessavorin::storage::blocking_storage_commit(*fixture.state.workspace_store, *request));
  }
}
BENCHMARK(BM_CommitDirect)->UseRealTime()->Iterations(300);

// The dispatcher's own work on one commit without the database and without the thread hops:
// message reading, argument extraction, the size gate, the record reading and the reply text.
void BM_CommitDispatchWorkOnly(benchmark::State& bench) {
  int generation = 0;
  // A constant result stands for the store's answer, so only the making of the reply text is
  // measured.
  const tessavorin::storage::CommitResult result{1, 1, false};
  for (auto _ : bench) {
    const std::string text = R"({"cmd":"storage_commit","args":{"request":)" + commit_text(generation++, "w") + "}}";
    auto message = tessavorin::command_protocol::read_command_message(text);
    auto request = tessavorin::commands::take_any_argument(message.args, "storage_commit", "request");
    std::string scratch;
    // Writing the canonical form under the size cap has to come before the parse, which moves the
    // request away.
    benchmark::DoNotOptimize(
        tessavorin::canonical::write_canonical_json(*request, 0, tessavorin::commands::kCommitRequestCap, scratch));
    benchmark::DoNotOptimize(tessavorin::storage::parse_commit_request(std::move(*request)));
    benchmark::DoNotOptimize(tessavorin::commands::commit_reply_text(result));
  }
}
BENCHMARK(BM_CommitDispatchWorkOnly)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
