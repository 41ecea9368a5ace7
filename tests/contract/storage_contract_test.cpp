// The storage commands end to end on a real database file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <thread>

#include "harness_process.h"

namespace tessavorin::contract {
namespace {

// Splices both strings in unescaped: batch has to be complete JSON, and commit_id must hold no
// quote or backslash.
std::string commit_line(const std::string& commit_id, int expected_generation, const std::string& batch) {
  return R"({"command":"storage_commit","args":{"request":{"schemaVersion":1,"workspaceId":"guest","commitId":")" +
         commit_id + R"(","expectedGeneration":)" + std::to_string(expected_generation) + R"(,"batch":)" + batch +
         "}}}";
}

// The record's keys stand as b, a and z, y; the load at the end of the next test expects them back
// sorted, as a, b and y, z.
const std::string kRecordBatch =
    R"({"records":{"upsert":[{"id":"r1","value":{"b":1,"a":{"z":true,"y":"文"}}}],"remove":[]},)"
    R"("settings":{"value":{"preferences":{"timeZone":"Asia/Shanghai"}}},"cursor":{"value":"010"}})";

TEST(StorageContract, LoadCommitReplayAndConflict) {
  HarnessProcess harness;
  EXPECT_EQ(harness.call(R"({"command":"storage_load","args":{"request":{"schemaVersion":1,"workspaceId":"guest"}}})"),
            R"({"ok":{"schemaVersion":1,"workspaceId":"guest","generation":0,"accountId":null,"records":[],)"
            R"("revisions":[],"outbox":[],"conflicts":[],"settings":null,"cursor":null}})");
  EXPECT_EQ(harness.call(commit_line("c1", 0, kRecordBatch)),
            R"({"ok":{"schemaVersion":1,"generation":1,"replayed":false}})");
  // The identical commit again, still expecting generation 0 although the store is at 1: a known
  // commit id with the same content is answered as a replay with the generation it made, not as a
  // conflict, so a client can repeat a commit whose answer it lost.
  EXPECT_EQ(harness.call(commit_line("c1", 0, kRecordBatch)),
            R"({"ok":{"schemaVersion":1,"generation":1,"replayed":true}})");
  // The same id with another batch is refused for its id, although the stale generation 0 would
  // also be a conflict.
  EXPECT_EQ(harness.call(commit_line("c1", 0, R"({"cursor":{"value":"011"}})")),
            R"({"err":{"code":"COMMIT_ID_REUSED"}})");
  EXPECT_EQ(harness.call(commit_line("c2", 0, R"({"cursor":{"value":"011"}})")),
            R"({"err":{"code":"CAS_CONFLICT","currentGeneration":1}})");
  // Generation 1 and cursor 010 show that neither the replay nor the two refused commits with
  // cursor 011 changed the store.
  EXPECT_EQ(harness.call(R"({"command":"storage_load","args":{"request":{"schemaVersion":1,"workspaceId":"guest"}}})"),
            R"({"ok":{"schemaVersion":1,"workspaceId":"guest","generation":1,"accountId":null,)"
            R"("records":[{"id":"r1","value":{"a":{"y":"文","z":true},"b":1}}],"revisions":[],"outbox":[],)"
            R"("conflicts":[],"settings":{"preferences":{"timeZone":"Asia/Shanghai"}},"cursor":"010"}})");
}

TEST(StorageContract, RequestsThatAreNotTheirRecord) {
  HarnessProcess harness;
  // Each pair is a request line and its exact answer. The value 9007199254740992 is 2 to the power
  // 53, one above the largest integer JavaScript counts as safe.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"command":"storage_load","args":{"request":{"schemaVersion":2,"workspaceId":"guest"}}})",
       R"({"err":{"code":"SCHEMA_UNSUPPORTED"}})"},
      {R"({"command":"storage_load","args":{"request":{"schemaVersion":1,"workspaceId":"guest","x":1}}})",
       R"({"err":{"code":"INVALID_INPUT"}})"},
      {R"({"command":"storage_load","args":{"request":{"schemaVersion":1,"workspaceId":7}}})",
       R"({"err":{"code":"INVALID_INPUT"}})"},
      {R"({"command":"storage_load","args":{"request":null}})", R"({"err":{"code":"INVALID_INPUT"}})"},
      {R"({"command":"storage_generation","args":{"request":{"schemaVersion":1,"workspaceId":"gu est"}}})",
       R"({"err":{"code":"INVALID_INPUT"}})"},
      {R"({"command":"storage_load","args":{"request":{"schemaVersion":1,"workspaceId":")" + std::string(2100, 'a') +
           R"("}}})",
       R"({"err":{"code":"INVALID_INPUT"}})"},
      {commit_line("c1", 0, R"({"records":{"upsert":[{"id":"r","value":0.5}],"remove":[]}})"),
       R"({"err":{"code":"INVALID_INPUT"}})"},
      {commit_line("c1", 0, R"({"records":{"upsert":[{"id":"r","value":9007199254740992}],"remove":[]}})"),
       R"({"err":{"code":"INVALID_INPUT"}})"},
      {R"({"command":"storage_commit","args":{"request":{"schemaVersion":2,"workspaceId":"guest","commitId":"c",)"
       R"("expectedGeneration":0,"batch":{}}}})",
       R"({"err":{"code":"SCHEMA_UNSUPPORTED"}})"},
  };
  // One process answers all the cases, so a refused request must leave it able to take the next.
  // The cut to 200 characters keeps the 2100-letter id from flooding a failure message.
  for (const auto& [line, answer] : cases) EXPECT_EQ(harness.call(line), answer) << line.substr(0, 200);
}

// A storage call whose request has the given canonical length: schemaVersion 2, so a request
// that passes the size gate is answered SCHEMA_UNSUPPORTED by the store and one that does not
// INVALID_INPUT. `escaped` writes each padding letter as a six-byte escape, five bytes more
// than its canonical form.
std::string sized_request_line(const std::string& command, std::size_t canonical_bytes, bool escaped = false) {
  nlohmann::json request = {{"schemaVersion", 2}, {"workspaceId", "guest"}};
  std::string* padded = &request["workspaceId"].get_ref<std::string&>();
  if (command == "storage_commit") {
    request["commitId"] = "c";
    request["expectedGeneration"] = 0;
    request["batch"] = {{"settings", {{"value", ""}}}};
    padded = &request["batch"]["settings"]["value"].get_ref<std::string&>();
  }
  // Emptied first so that base counts everything but the padding. The commit fields have to be in
  // by now, or the total would come out too long by their size.
  padded->clear();
  const std::size_t base = request.dump().size();
  // One byte per letter brings the dump to the wanted length exactly: a load request takes 36
  // bytes without padding, so 2048 needs 2012 letters. A length below base would wrap around in
  // the unsigned subtraction.
  padded->assign(canonical_bytes - base, 'a');
  std::string line = nlohmann::json({{"command", command}, {"args", {{"request", request}}}}).dump();
  // Done on the finished text, since dump would escape the backslash itself. For 2048, the 2012
  // letters become 12072 bytes, so the line grows far past the limit while the parsed request
  // stays the same.
  if (escaped) {
    const std::string run(canonical_bytes - base, 'a');
    std::string spelled;
    for (std::size_t i = 0; i < run.size(); ++i) spelled += "\\u0061";
    // The first match is the padding only because the run is long: a single letter would already
    // match in the key args.
    line.replace(line.find(run), run.size(), spelled);
  }
  return line;
}

TEST(StorageContract, SizeGatesMeasureTheCanonicalRequest) {
  HarnessProcess harness;
  const std::string passed_gate = R"({"err":{"code":"SCHEMA_UNSUPPORTED"}})";
  const std::string refused = R"({"err":{"code":"INVALID_INPUT"}})";
  for (const std::string command : {"storage_load", "storage_generation"}) {
    EXPECT_EQ(harness.call(sized_request_line(command, 2048)), passed_gate) << command;
    EXPECT_EQ(harness.call(sized_request_line(command, 2048, true)), passed_gate) << command << ", escaped";
    EXPECT_EQ(harness.call(sized_request_line(command, 2049)), refused) << command;
  }
  // The commit limit is 16 MiB plus 2048 bytes: 16777216 + 2048 = 16779264 passes, and one byte
  // more is refused.
  EXPECT_EQ(harness.call(sized_request_line("storage_commit", 16'779'264)), passed_gate);
  EXPECT_EQ(harness.call(sized_request_line("storage_commit", 16'779'265)), refused);
}

TEST(StorageContract, ConcurrentWritersWithOneExpectedGenerationOneWins) {
  char pattern[] = "/tmp/tessavorin-contract-shared-XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  std::string first, second;
  {
    HarnessProcess a(dir);
    // The database exists before the second process opens it, as it does for every start after the first.
    ASSERT_EQ(a.call(R"({"command":"storage_generation","args":{"request":{"schemaVersion":1,"workspaceId":"guest"}}})"),
              R"({"ok":{"schemaVersion":1,"generation":0}})");
    HarnessProcess b(dir);
    // A call returns with its answer, so the two commits can overlap only from separate threads.
    // Each thread writes its own string, and both strings are read only after the joins.
    std::thread t1([&] { first = a.call(commit_line("a", 0, R"({"cursor":{"value":"1"}})")); });
    std::thread t2([&] { second = b.call(commit_line("b", 0, R"({"cursor":{"value":"2"}})")); });
    t1.join();
    t2.join();
  }
  const std::string won = R"({"ok":{"schemaVersion":1,"generation":1,"replayed":false}})";
  const std::string lost = R"({"err":{"code":"CAS_CONFLICT","currentGeneration":1}})";
  // Either writer may come first; what fails is both winning or both losing. The commit ids a and
  // b differ, so the loser cannot be taken for a replay.
  EXPECT_TRUE((first == won && second == lost) || (first == lost && second == won)) << first << "\n" << second;
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace tessavorin::contract
