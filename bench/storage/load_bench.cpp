// Loading a workspace of 10,000 records of about 1 KB each through the store, beside a bare
// SELECT of the same rows parsed by the JSON library.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_fixture.h"
#include "storage/commit_request.h"
#include "storage/workspace_open.h"
#include "storage/workspace_store.h"

namespace tessavorin::bench {
namespace {

constexpr int kRecords = 10'000;
// Must divide kRecords evenly, since the fixture fills whole batches: 10,000 / 2000 makes 5
// commits. With 3000 it would write 12,000 records and the size checks in the benchmarks would
// abort.
constexpr int kRecordsPerCommit = 2000;

// One database of 10,000 records, built once for both benchmarks.
struct LoadFixture {
  LoadFixture() {
    auto connection = storage::open_workspace_store(path());
    if (!connection) std::abort();
    store = std::make_unique<storage::WorkspaceStore>(std::move(*connection));
    for (int first = 0; first < kRecords; first += kRecordsPerCommit) {
      nlohmann::json upsert = nlohmann::json::array();
      for (int i = first; i < first + kRecordsPerCommit; ++i) {
        upsert.push_back({{"id", "r" + std::to_string(i)}, {"value", record_value(i)}});
      }
      // Each commit names the generation left by the one before it: the batch that starts at
      // record 4000 is number 4000 / 2000 = 2, after commits 0 and 1.
      const auto generation = static_cast<std::uint64_t>(first / kRecordsPerCommit);
      auto request = storage::parse_commit_request(
          {{"schemaVersion", 1}, {"workspaceId", "guest"}, {"commitId", "c" + std::to_string(generation)},
           {"expectedGeneration", generation},
           {"batch", {{"records", {{"upsert", std::move(upsert)}, {"remove", nlohmann::json::array()}}}}}});
      if (!request || !storage::blocking_storage_commit(*store, *request)) std::abort();
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* sum = nullptr;
    // The cast makes length count bytes; on text it counts characters, so a two-byte character
    // would add only 1. The fixture writes nothing but records, so the sum is the payload of one
    // full load.
    sqlite3_prepare_v2(db, "SELECT sum(length(CAST(value AS BLOB))) FROM workspace_rows", -1, &sum, nullptr);
    sqlite3_step(sum);
    value_bytes = sqlite3_column_int64(sum, 0);
    sqlite3_finalize(sum);
    sqlite3_close_v2(db);
  }
  std::filesystem::path path() const { return directory.file("tessavorin.sqlite3"); }

  // Declared before the store, so it exists when the constructor opens the database in it and is
  // destroyed after the store.
  ScratchDirectory directory;
  std::unique_ptr<storage::WorkspaceStore> store;
  std::int64_t value_bytes = 0;
};

// Filled on the first call, ahead of the timing loop of whichever benchmark runs first; later
// calls return the same data.
LoadFixture& fixture() {
  static LoadFixture shared;
  return shared;
}

void load_10k_records_store(benchmark::State& state) {
  LoadFixture& f = fixture();
  for (auto _ : state) {
    const auto snapshot = storage::blocking_storage_load(*f.store, storage::LoadRequest{1, "guest"});
    if (!snapshot || snapshot->records.size() != kRecords) std::abort();
    benchmark::DoNotOptimize(snapshot->records.data());
  }
  state.SetBytesProcessed(state.iterations() * f.value_bytes);
}

void load_10k_records_baseline(benchmark::State& state) {
  LoadFixture& f = fixture();
  sqlite3* db = nullptr;
  // NOMUTEX drops SQLite's lock on the connection, which is allowed here because only this thread
  // uses it.
  sqlite3_open_v2(f.path().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT collection, id, value FROM workspace_rows WHERE workspace_id = ?1 ORDER BY collection, id",
                     -1, &select, nullptr);
  for (auto _ : state) {
    std::vector<std::pair<std::string, nlohmann::json>> rows;
    sqlite3_bind_text(select, 1, "guest", -1, SQLITE_STATIC);
    while (sqlite3_step(select) == SQLITE_ROW) {
      // The pointer holds only until the next step or reset, so the row is parsed into a value of
      // its own here. Asking for the text before the byte count makes the count fit the UTF-8
      // form.
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                        nlohmann::json::parse(value, value + sqlite3_column_bytes(select, 2)));
    }
    sqlite3_reset(select);
    if (rows.size() != kRecords) std::abort();
    benchmark::DoNotOptimize(rows.data());
  }
  // The same byte total as in the store benchmark, ids left out, so the two rates compare
  // directly.
  state.SetBytesProcessed(state.iterations() * f.value_bytes);
  sqlite3_finalize(select);
  sqlite3_close_v2(db);
}

BENCHMARK(load_10k_records_store)->Name("load_10k_records/store")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(load_10k_records_baseline)->Name("load_10k_records/baseline")->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace tessavorin::bench
