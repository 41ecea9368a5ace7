// A one-record commit (record row, revision, outbox entry) from the request text the page
// sends to the stored rows, beside two bare SQLite transactions with the same settings: one
// that writes the same three rows ("baseline"), and one that runs the store's own statements
// with precomputed texts ("same_sql": the receipt and generation checks, the rows, the
// generation and the receipt). The first difference is everything the store adds; the second
// is the cost of its code alone.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "bench_fixture.h"
#include "canonical/canonical_json.h"
#include "json/parse.h"
#include "storage/commit_request.h"
#include "storage/workspace_open.h"
#include "storage/workspace_store.h"

namespace tessavorin::bench {
namespace {

// Both entries are pairs that start with a string, so the JSON library builds an object with two
// members and not an array.
nlohmann::json row(const std::string& id, nlohmann::json value) { return {{"id", id}, {"value", std::move(value)}}; }

// The generation names all that the commit touches: for 7 the ids are commit-7, r7, v7 and o7, and
// 7 is also the generation the request expects. No id comes back in a later commit of the run, so
// each commit adds three new rows.
std::string commit_text(std::uint64_t generation) {
  const std::string n = std::to_string(generation);
  const nlohmann::json request = {
      {"schemaVersion", 1},
      {"workspaceId", "guest"},
      {"commitId", "commit-" + n},
      {"expectedGeneration", generation},
      {"batch",
       {{"records", {{"upsert", {row("r" + n, record_value(static_cast<int>(generation)))}}, {"remove", nlohmann::json::array()}}},
        {"revisions", {{"append", {row("v" + n, {{"recordId", "r" + n}, {"at", generation}})}}, {"remove", nlohmann::json::array()}}},
        {"outbox", {{"upsert", {row("o" + n, {{"op", "put"}, {"recordId", "r" + n}})}}, {"remove", nlohmann::json::array()}}}}}};
  return request.dump();
}

void commit_one_record_store(benchmark::State& state) {
  ScratchDirectory directory;
  auto connection = storage::open_workspace_store(directory.file("tessavorin.sqlite3"));
  if (!connection) std::abort();
  storage::WorkspaceStore store(std::move(*connection));
  // Each request must name the current generation, so the commits form a chain: the request that
  // expects 0 yields 1, and the next one expects 1.
  std::uint64_t generation = 0;
  for (auto _ : state) {
    state.PauseTiming();  // the page's part: writing the request
    const std::string text = commit_text(generation);
    state.ResumeTiming();
    auto parsed = json::parse_json(text, 128);
    std::string gate;
    // Writes the canonical form under a size cap and drops the text; only the success counts. It
    // has to come before the next step, which takes the parsed value by move.
    if (!parsed || !canonical::write_canonical_json(*parsed, 0, 16'779'264, gate)) std::abort();
    auto request = storage::parse_commit_request(std::move(*parsed));
    if (!request) std::abort();
    const auto committed = storage::blocking_storage_commit(store, *request);
    // The count goes up only after a successful commit, as the left side is tested first. The
    // store must answer with exactly that next number, 1 for the first commit, or the run aborts.
    if (!committed || committed->generation != ++generation) std::abort();
  }
}

void commit_one_record_baseline(benchmark::State& state) {
  ScratchDirectory directory;
  sqlite3* db = open_bare_database(directory.file("bare.sqlite3"));
  // The workspace row goes in before timing, so a round holds only its three inserts between BEGIN
  // and COMMIT.
  bare_execute(db, "INSERT INTO workspaces (id, generation) VALUES ('guest', 0)");
  sqlite3_stmt* insert = nullptr;
  // Prepared once for the whole run with the workspace fixed in the SQL; a round binds only the
  // collection, the id and the value.
  sqlite3_prepare_v2(db, "INSERT INTO workspace_rows (workspace_id, collection, id, value) VALUES ('guest', ?1, ?2, ?3)",
                     -1, &insert, nullptr);
  std::uint64_t generation = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string n = std::to_string(generation++);
    const std::string rows[3][3] = {
        {"records", "r" + n, record_value(static_cast<int>(generation)).dump()},
        {"revisions", "v" + n, nlohmann::json{{"at", generation}, {"recordId", "r" + n}}.dump()},
        {"outbox", "o" + n, nlohmann::json{{"op", "put"}, {"recordId", "r" + n}}.dump()}};
    state.ResumeTiming();
    bare_execute(db, "BEGIN IMMEDIATE");
    for (const auto& [collection, id, value] : rows) {
      sqlite3_bind_text(insert, 1, collection.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, value.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
      // A statement that has been stepped must be reset before new values can be bound to it.
      sqlite3_reset(insert);
    }
    bare_execute(db, "COMMIT");
  }
  sqlite3_finalize(insert);
  sqlite3_close_v2(db);
}

// A bare connection that keeps its prepared statements, as the store does.
class BareStatements {
 public:
  // Takes over the connection: the destructor finalizes the statements kept in the map and then
  // closes it, so the caller must not close it too.
  explicit BareStatements(sqlite3* db) : db_(db) {}
  ~BareStatements() {
    for (const auto& [sql, statement] : prepared_) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
  }

  // Runs `sql` with text parameters, aborting on failure.
  void run(const char* sql, std::initializer_list<std::string_view> texts) {
    // A reference into the map: the first use of a text inserts a null pointer, which prepare then
    // fills in place. Later calls with equal text find the statement ready.
    sqlite3_stmt*& statement = prepared_[sql];
    if (statement == nullptr && sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) std::abort();
    int index = 1;
    for (std::string_view text : texts) {
      // The length is passed because a string_view need not end in a null byte. SQLite numbers
      // parameters from 1, so the texts must come in the order ?1, ?2 and so on.
      sqlite3_bind_text(statement, index++, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    int stepped;
    // The rows of a SELECT are stepped through to the end but not read, so the query's cost is
    // counted while its result is dropped.
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (stepped != SQLITE_DONE) std::abort();
    sqlite3_reset(statement);
  }

 private:
  sqlite3* db_;
  std::map<std::string, sqlite3_stmt*> prepared_;
};

void commit_one_record_same_sql(benchmark::State& state) {
  ScratchDirectory directory;
  // Declared after the directory and so destroyed before it, which closes the database first.
  BareStatements db(open_bare_database(directory.file("same.sqlite3")));
  // 64 characters, the length of a SHA-256 digest in hex. It is the same for each commit, so no
  // hashing falls into the measured time.
  const std::string hash(64, 'a');
  std::uint64_t generation = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string n = std::to_string(generation);
    const std::string next = std::to_string(generation + 1);
    const std::string record = record_value(static_cast<int>(generation)).dump();
    const std::string revision = nlohmann::json{{"at", generation}, {"recordId", "r" + n}}.dump();
    const std::string outbox = nlohmann::json{{"op", "put"}, {"recordId", "r" + n}}.dump();
    state.ResumeTiming();
    db.run("BEGIN IMMEDIATE", {});
    db.run("SELECT payload_hash, generation FROM commit_receipts WHERE workspace_id = ?1 AND commit_id = ?2",
             {"guest", "commit-" + n});
    db.run("SELECT account_id, generation FROM workspaces WHERE id = ?1", {"guest"});
    // Only the first round finds no workspace row, so only that round pays for this insert.
    if (generation == 0) db.run("INSERT INTO workspaces (id, account_id, generation) VALUES (?1, NULL, 0)", {"guest"});
    const char* upsert =
        "INSERT INTO workspace_rows (workspace_id, collection, id, value) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (workspace_id, collection, id) DO UPDATE SET value = excluded.value";
    db.run(upsert, {"guest", "records", "r" + n, record});
    db.run(upsert, {"guest", "outbox", "o" + n, outbox});
    // The revision id is new in each round, so this lookup finds nothing and the upsert after it
    // inserts.
    db.run("SELECT value FROM workspace_rows WHERE workspace_id = ?1 AND collection = ?2 AND id = ?3",
             {"guest", "revisions", "v" + n});
    db.run(upsert, {"guest", "revisions", "v" + n, revision});
    db.run("UPDATE workspaces SET generation = ?1 WHERE id = ?2", {next, "guest"});
    db.run("INSERT INTO commit_receipts (workspace_id, commit_id, payload_hash, generation) VALUES (?1, ?2, ?3, ?4)",
             {"guest", "commit-" + n, hash, next});
    db.run("COMMIT", {});
    ++generation;
  }
}

BENCHMARK(commit_one_record_store)->Name("commit_one_record/store")->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(commit_one_record_baseline)->Name("commit_one_record/baseline")->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(commit_one_record_same_sql)->Name("commit_one_record/same_sql")->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace tessavorin::bench
