// Record sync against the running service: push and pull under both protocols, versions and
// conflicts, exactly-once mutations, cursors, page limits, and concurrent devices.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "canonical/canonical_json.h"
#include "json/parse.h"
#include "running_service.h"
#include "sync_service/record_sync.h"

namespace tessavorin::sync_service::testing {
namespace {

nlohmann::json record(const std::string& id, int schema, const std::string& title) { return task_record(id, schema, title); }

// The base is the version the device last knew, 0 for a record it believes is new. The record id
// is not taken from the content, so a test can make the two disagree.
nlohmann::json mutation(const std::string& mutation_id, const std::string& record_id, long long base,
                        const nlohmann::json& content) {
  return {{"mutationId", mutation_id}, {"recordId", record_id}, {"baseVersion", base}, {"operation", "upsert"},
          {"content", content}};
}

class RecordSyncFlow : public ::testing::Test {
 protected:
  // The account is registered after the reset, so token_ and owner_ belong to the state this test
  // works on.
  void SetUp() override {
    reset_service();
    const auto session = register_account("sync@example.com", kPassword);
    token_ = session.value("token", "");
    owner_ = session["user"].value("id", "");
  }
  HttpsClient& client() { return service_under_test().client; }
  // The number goes into both the path and the body, so the two always agree here; a test that
  // wants them to differ posts by hand. An empty token means the fixture's own, so a push without
  // a token cannot be made through this method either.
  Answer push(int protocol, const nlohmann::json& mutations, const std::string& token = "") {
    return client().post("/v" + std::to_string(protocol) + "/sync/push",
                         {{"protocolVersion", protocol}, {"deviceId", uuid(0xd0, 1)}, {"mutations", mutations}},
                         token.empty() ? token_ : token);
  }
  // A vector, not a JSON value: a braced list of one object would become that object.
  nlohmann::json results(int protocol, const std::vector<nlohmann::json>& mutations) {
    // Refusals of single mutations still come with status 200. Only a push refused as a whole
    // fails here, which lets callers look at the results alone.
    const auto answer = push(protocol, nlohmann::json(mutations));
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.json()["results"];
  }
  // The cursor is put into the URL as it stands, and extra has to bring its own leading "&".
  Answer pull(int protocol, const std::string& cursor, const std::string& extra = "") {
    return client().get("/v" + std::to_string(protocol) + "/sync/pull?cursor=" + cursor + extra, token_);
  }
  std::string token_;
  std::string owner_;
};

TEST_F(RecordSyncFlow, CapabilitiesOfferBothProtocols) {
  const auto answer = client().get("/v2/sync/capabilities");
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(answer.json(),
            nlohmann::json({{"protocolVersions", {1, 2}}, {"recordSchemaVersions", {1, 2}}, {"requiredRecordSchema", 1}}));
}

TEST_F(RecordSyncFlow, PushedRecordsComeBackCanonicalAndPullReachesTheEnd) {
  // Sent with schemaVersion written 1.0 and a space the canonical text leaves out.
  std::string sent = record(uuid(2, 1), 1, "a").dump();
  const std::string one = R"("schemaVersion":1)";
  // dump() writes no spaces, which is why the search text finds its place. The edit is made on the
  // text because the number's spelling is the point.
  sent.replace(sent.find(one), one.size(), R"("schemaVersion": 1.0)");
  const auto pushed = results(2, {mutation(uuid(1, 1), uuid(2, 1), 0, *json::parse_json(sent, 8)),
                                  mutation(uuid(1, 2), uuid(2, 2), 0, record(uuid(2, 2), 1, "b")),
                                  mutation(uuid(1, 3), uuid(2, 3), 0, record(uuid(2, 3), 2, "c"))});
  ASSERT_EQ(pushed.size(), 3u);
  for (const auto& result : pushed) {
    EXPECT_EQ(result["status"], "applied");
    // Three members are mutationId, status and record, which leaves no room for an error.
    EXPECT_EQ(result.size(), 3u);
    EXPECT_EQ(result["record"]["ownerId"], owner_);
    EXPECT_EQ(result["record"]["version"], 1);
  }
  // The comparison is between texts on purpose: as JSON values 1 and 1.0 compare equal, so only
  // the dumped form shows that the service rewrote the number.
  EXPECT_EQ(pushed[0]["record"]["content"].dump(), *canonical::canonical_json_string(record(uuid(2, 1), 1, "a"), canonical::kNoCap));

  const auto page = pull(2, "0");
  ASSERT_EQ(page.status, 200);
  const auto body = page.json();
  EXPECT_EQ(body.size(), 3u);
  EXPECT_EQ(body["records"].size(), 3u);
  EXPECT_EQ(body["hasMore"], false);
  const std::string next = body["nextCursor"];
  EXPECT_NE(next, "0");
  // Pulling from the last cursor gives an empty page and the same cursor again, so a device that
  // is up to date can repeat this pull without moving.
  const auto end = pull(2, next).json();
  EXPECT_TRUE(end["records"].empty());
  EXPECT_EQ(end["nextCursor"], next);
  EXPECT_EQ(end["hasMore"], false);
}

TEST_F(RecordSyncFlow, TwoDevicesEditingOneRecordGetOneApplyAndOneConflict) {
  const std::string id = uuid(2, 9);
  ASSERT_EQ(results(2, {mutation(uuid(1, 1), id, 0, record(id, 1, "first"))})[0]["status"], "applied");
  // Both edits are based on version 1. The first makes version 2, so the second is stale; its
  // conflict carries the stored version 2 with "device one", which gives the losing device what it
  // needs to edit again.
  const auto first = results(2, {mutation(uuid(1, 2), id, 1, record(id, 1, "device one"))});
  const auto second = results(2, {mutation(uuid(1, 3), id, 1, record(id, 1, "device two"))});
  EXPECT_EQ(first[0]["status"], "applied");
  EXPECT_EQ(first[0]["record"]["version"], 2);
  EXPECT_EQ(second[0]["status"], "conflict");
  EXPECT_EQ(second[0]["record"]["version"], 2);
  EXPECT_EQ(second[0]["record"]["content"]["title"], "device one");
  EXPECT_EQ(second[0]["error"]["code"], "VERSION_CONFLICT");
}

TEST_F(RecordSyncFlow, AMutationAppliesOnceAndItsIdCannotBeReused) {
  const std::string id = uuid(2, 5);
  const auto create = mutation(uuid(1, 1), id, 0, record(id, 1, "v1"));
  ASSERT_EQ(results(1, {create})[0]["status"], "applied");
  ASSERT_EQ(results(1, {mutation(uuid(1, 2), id, 1, record(id, 1, "v2"))})[0]["status"], "applied");
  // The lost reply's resend answers the version that mutation produced, not the current one.
  const auto again = results(1, {create});
  EXPECT_EQ(again[0]["status"], "duplicate");
  // The record stands at version 2 by now, yet the duplicate reports version 1 and the title "v1".
  EXPECT_EQ(again[0]["record"]["version"], 1);
  EXPECT_EQ(again[0]["record"]["content"]["title"], "v1");
  EXPECT_FALSE(again[0].contains("error"));
  // Id, record and base equal those of the first mutation and only the title differs, so the
  // service must compare the content before it calls a mutation a duplicate.
  const auto reused = results(1, {mutation(uuid(1, 1), id, 0, record(id, 1, "something else"))});
  EXPECT_EQ(reused[0]["status"], "rejected");
  EXPECT_EQ(reused[0]["error"]["code"], "MUTATION_REUSED");
  EXPECT_FALSE(reused[0].contains("record"));
}

TEST_F(RecordSyncFlow, BasesAboveTheServiceVersionAreRejected) {
  const std::string known = uuid(2, 1);
  ASSERT_EQ(results(2, {mutation(uuid(1, 1), known, 0, record(known, 1, "x"))})[0]["status"], "applied");
  // Four separate faults in one push: base 5 where the service has version 1, base 1 for a record
  // it does not have, a content id that differs from the record id, and an unknown schema. Each
  // gets its own answer, so one bad mutation does not refuse its neighbours.
  const auto answer = results(2, {mutation(uuid(1, 2), known, 5, record(known, 1, "y")),
                                  mutation(uuid(1, 3), uuid(2, 2), 1, record(uuid(2, 2), 1, "z")),
                                  mutation(uuid(1, 4), uuid(2, 3), 0, record(uuid(2, 4), 1, "wrong id")),
                                  mutation(uuid(1, 5), uuid(2, 5), 0, record(uuid(2, 5), 3, "schema 3"))});
  ASSERT_EQ(answer.size(), 4u);
  EXPECT_EQ(answer[0]["error"]["code"], "VERSION_CONFLICT");
  EXPECT_EQ(answer[1]["error"]["code"], "VERSION_CONFLICT");
  EXPECT_EQ(answer[2]["error"]["code"], "INVALID_INPUT");
  EXPECT_EQ(answer[3]["error"]["code"], "SCHEMA_UNSUPPORTED");
  for (const auto& result : answer) EXPECT_EQ(result["status"], "rejected");
}

// Every record of the shared record-check corpus that the record rules refuse, pushed as it
// stands: each is rejected with the refusal's code and field, and nothing is stored.
TEST_F(RecordSyncFlow, RecordsTheRecordRulesRefuseAreRejectedWithTheirCodeAndField) {
  std::ifstream file(std::string(TESSAVORIN_FIXTURES_DIR) + "/record-check-corpus.json");
  std::stringstream text;
  text << file.rdbuf();
  const auto corpus = json::parse_json(text.str(), 64);
  ASSERT_TRUE(corpus.has_value());
  std::vector<nlohmann::json> mutations;
  std::vector<nlohmann::json> refusals;
  for (const auto& entry : corpus->at("cases")) {
    const auto& content = entry.at("record");
    const auto& refusal = entry.at("refusal");
    // A content that is no object refuses the whole push; a schema version other than 1 or 2 is
    // answered as unsupported before the record rules are asked.
    const auto schema = content.is_object() ? content.value("schemaVersion", nlohmann::json()) : nlohmann::json();
    if (refusal.is_null() || !content.is_object() || (schema != 1 && schema != 2)) continue;
    std::string record_id = content.value("id", "");
    // Some corpus records have an id that is itself unusable. The mutation then borrows a valid
    // record id, so that the push as a whole is accepted and the refusal comes from the content.
    if (!page_uuid(record_id)) record_id = uuid(2, 1);
    // The running count gives each mutation its own id across all batches; an id repeated within a
    // push would refuse that whole push.
    mutations.push_back(mutation(uuid(1, static_cast<int>(mutations.size())), *page_uuid(record_id), 0, content));
    refusals.push_back(refusal);
  }
  // Without this floor, a corpus whose cases were all skipped would pass with nothing tested.
  ASSERT_GT(mutations.size(), 150u);
  // Batches of 100 stay within the push limit. With 230 mutations they would be 0 to 99, 100 to
  // 199 and 200 to 229, and mutation 130 would be found at answer[30].
  for (std::size_t from = 0; from < mutations.size(); from += 100) {
    const std::size_t to = std::min(mutations.size(), from + 100);
    const auto answer = results(2, std::vector<nlohmann::json>(mutations.begin() + from, mutations.begin() + to));
    ASSERT_EQ(answer.size(), to - from);
    for (std::size_t i = from; i < to; ++i) {
      const auto& result = answer[i - from];
      EXPECT_EQ(result["status"], "rejected") << refusals[i];
      // The whole error object is compared, so any member beyond code and field would fail too.
      EXPECT_EQ(result["error"], nlohmann::json({{"code", refusals[i]["code"]}, {"field", refusals[i]["field"]}}))
          << result.dump();
    }
  }
  EXPECT_TRUE(pull(2, "0").json()["records"].empty());
}

TEST_F(RecordSyncFlow, ProtocolOneNeverSeesSchemaTwoRecords) {
  const std::string v1 = uuid(2, 1);
  const std::string v2 = uuid(2, 2);
  // The refused attempt leaves nothing behind: the same record is created from base 0 right after,
  // under protocol 2.
  EXPECT_EQ(results(1, {mutation(uuid(1, 1), v2, 0, record(v2, 2, "rich"))})[0]["error"]["code"], "SCHEMA_UNSUPPORTED");
  ASSERT_EQ(results(2, {mutation(uuid(1, 2), v2, 0, record(v2, 2, "rich"))})[0]["status"], "applied");
  ASSERT_EQ(results(1, {mutation(uuid(1, 3), v1, 0, record(v1, 1, "plain"))})[0]["status"], "applied");
  const auto old_page = pull(1, "0").json();
  // The schema-2 record was stored first, so the protocol 1 page has to pass over it to reach the
  // plain one.
  ASSERT_EQ(old_page["records"].size(), 1u);
  EXPECT_EQ(old_page["records"][0]["content"]["id"], v1);
  EXPECT_EQ(pull(2, "0").json()["records"].size(), 2u);
  // A protocol 1 conflict against a schema-2 record cannot carry it.
  const auto conflict = results(1, {mutation(uuid(1, 4), v2, 0, record(v2, 1, "downgrade"))});
  // Base 0 is stale against the stored version 1, which would normally be answered as a conflict
  // together with the record.
  EXPECT_EQ(conflict[0]["status"], "rejected");
  EXPECT_EQ(conflict[0]["error"]["code"], "SCHEMA_UNSUPPORTED");
}

TEST_F(RecordSyncFlow, PushesAndPullsKeepTheirLimits) {
  nlohmann::json many = nlohmann::json::array();
  // 101 mutations is one more than a push may hold. Dropping the last leaves the 100 that are
  // accepted further down.
  for (int i = 0; i < 101; ++i) many.push_back(mutation(uuid(1, i), uuid(2, i), 0, record(uuid(2, i), 1, "r")));
  EXPECT_EQ(push(2, many).status, 400);
  many.erase(many.size() - 1);
  // The same mutation twice in one push is refused as a whole, whereas a repeat in a later push is
  // answered as a duplicate.
  const nlohmann::json repeated = nlohmann::json::array({many[0], many[0]});
  EXPECT_EQ(push(2, repeated).status, 400);
  // The path says protocol 2 and the body says 1.
  EXPECT_EQ(client()
                .post("/v2/sync/push", {{"protocolVersion", 1}, {"deviceId", uuid(0xd0, 1)}, {"mutations", many}}, token_)
                .status,
            400);
  EXPECT_EQ(client().post("/v2/sync/push", {{"protocolVersion", 2}, {"deviceId", "device"}, {"mutations", many}}, token_)
                .json()["code"],
            "INVALID_UUID");
  EXPECT_EQ(client().post("/v2/sync/push", {{"protocolVersion", 2}, {"deviceId", uuid(0xd0, 1)}, {"mutations", many}})
                .status,
            401);
  ASSERT_EQ(results(2, many.get<std::vector<nlohmann::json>>()).size(), 100u);
  nlohmann::json more = nlohmann::json::array();
  // Numbering goes on at 100 because 0 to 99 are taken. The 150 new records go out as 100 and 50,
  // for a total of 250, which is more than one default page: 200 and then 50.
  for (int i = 100; i < 250; ++i) more.push_back(mutation(uuid(1, i), uuid(2, i), 0, record(uuid(2, i), 1, "r")));
  ASSERT_EQ(results(2, std::vector<nlohmann::json>(more.begin(), more.begin() + 100)).size(), 100u);
  ASSERT_EQ(results(2, std::vector<nlohmann::json>(more.begin() + 100, more.end())).size(), 50u);

  const auto first = pull(2, "0").json();
  EXPECT_EQ(first["records"].size(), 200u);
  EXPECT_EQ(first["hasMore"], true);
  const auto second = pull(2, first["nextCursor"]).json();
  EXPECT_EQ(second["records"].size(), 50u);
  EXPECT_EQ(second["hasMore"], false);
  EXPECT_EQ(pull(2, "0", "&limit=10").json()["records"].size(), 10u);
  // Cursors are plain decimal numbers: a leading zero, a sign or a fraction is refused, as is
  // 9223372036854775808, one more than a signed 64-bit integer holds.
  for (const char* bad : {"01", "-1", "", "9223372036854775808", "1.5", "x"}) {
    const auto refused = pull(2, std::string(bad));
    EXPECT_EQ(refused.status, 400) << bad;
    EXPECT_EQ(refused.json(), nlohmann::json({{"code", "INVALID_INPUT"}, {"field", "cursor"}})) << bad;
  }
  // The largest signed 64-bit value is still a valid cursor. It lies beyond every stored change,
  // so the page is empty.
  EXPECT_EQ(pull(2, "9223372036854775807").json()["records"].size(), 0u);
}

// Several devices push to one account at once while another pulls: every accepted change is
// pulled, versions of a record have no gaps and each is applied once, cursors never go back,
// and a push resent after a lost reply applies nothing twice.
TEST_F(RecordSyncFlow, ConcurrentDevicesConvergeWithEveryChangeAppliedOnce) {
  // Each device sends 20 pushes of 3 mutations, 240 in all over 6 records, so the devices keep
  // colliding and both outcomes are exercised.
  constexpr int kDevices = 4;
  constexpr int kRounds = 20;
  constexpr int kRecords = 6;
  std::vector<std::string> tokens = {token_};
  // Every further device logs in to the same account and gets a session of its own.
  for (int i = 1; i < kDevices; ++i) tokens.push_back(login("sync@example.com", kPassword).value("token", ""));

  std::mutex mutex;
  // The key is what catches a double apply: a second emplace for the same record and version
  // fails. The mutex guards this map, as the pushers all write to it.
  std::map<std::pair<std::string, long long>, std::string> applied;  // (record, version) -> title
  std::atomic<bool> pushing{true};
  auto pusher = [&](int device) {
    // A fixed seed per device, 17 for device 0 and 7936 for device 1, repeats the same picks on
    // each run; only the interleaving of the threads varies.
    std::mt19937 random(static_cast<unsigned>(device * 7919 + 17));
    std::map<std::string, long long> known;
    for (int round = 0; round < kRounds; ++round) {
      nlohmann::json mutations = nlohmann::json::array();
      // A set, because drawing the same record twice must not put it into the push twice; the loop
      // draws until three differ.
      std::set<int> picked;
      while (picked.size() < 3) picked.insert(static_cast<int>(random() % kRecords));
      for (const int r : picked) {
        const std::string id = uuid(2, r);
        const std::string title = "d" + std::to_string(device) + "r" + std::to_string(round);
        // The id is unique per device, round and record: round 3 with record 5 gives 35. This
        // holds only while there are at most ten records. known[id] starts at 0 for a record this
        // device has not met.
        mutations.push_back(mutation(uuid(0x100 + device, round * 10 + r), id, known[id], record(id, 1, title)));
      }
      const nlohmann::json body = {{"protocolVersion", 2}, {"deviceId", uuid(0xd0, device)}, {"mutations", mutations}};
      const auto answer = client().post("/v2/sync/push", body, tokens[static_cast<std::size_t>(device)]);
      // Inside a lambda a failed ASSERT returns from the lambda only, so this device stops while
      // the others go on and can still be joined.
      ASSERT_EQ(answer.status, 200) << answer.body;
      const auto results = answer.json()["results"];
      ASSERT_EQ(results.size(), mutations.size());
      for (std::size_t i = 0; i < results.size(); ++i) {
        const auto& result = results[i];
        const std::string id = mutations[i]["recordId"];
        ASSERT_EQ(result["mutationId"], mutations[i]["mutationId"]);
        if (result["status"] == "applied") {
          const long long version = result["record"]["version"];
          EXPECT_EQ(version, mutations[i]["baseVersion"].get<long long>() + 1);
          std::lock_guard lock(mutex);
          EXPECT_TRUE(applied.emplace(std::pair{id, version}, mutations[i]["content"]["title"]).second)
              << id << " version " << version << " applied twice";
        } else {
          ASSERT_EQ(result["status"], "conflict") << result.dump();
        }
        // Done for conflicts as well: they carry the current record, so the next push for this
        // record starts from its version instead of staying stale.
        known[id] = result["record"]["version"];
      }
      // Rounds 1, 5, 9, 13 and 17. The body is sent unchanged with its old base versions, so the
      // service must recognise the mutation id before it compares versions.
      if (round % 4 == 1) {
        // The reply was lost: the same push again applies nothing new.
        const auto resent = client().post("/v2/sync/push", body, tokens[static_cast<std::size_t>(device)]).json();
        for (std::size_t i = 0; i < results.size(); ++i) {
          if (results[i]["status"] != "applied") continue;
          EXPECT_EQ(resent["results"][i]["status"], "duplicate");
          // Another device may have moved the record on in the meantime; the answer must still
          // name the version this mutation made.
          EXPECT_EQ(resent["results"][i]["record"]["version"], results[i]["record"]["version"]);
        }
      }
    }
  };
  // Has no lock: the puller thread alone writes it until it is joined, and the main thread uses it
  // only afterwards. The same goes for the cursor.
  std::map<std::string, long long> pulled;  // highest version pulled per record
  auto drain = [&](std::string& cursor) {
    for (;;) {
      const auto page = pull(2, cursor);
      ASSERT_EQ(page.status, 200);
      const auto body = page.json();
      const std::string next = body["nextCursor"];
      // Compared as numbers, since as text "9" would come after "10".
      EXPECT_GE(std::stoll(next), std::stoll(cursor)) << "cursor went back";
      // A page that promises more has to move the cursor, or the device would ask for the same
      // page forever.
      if (body["hasMore"] == true) {
        EXPECT_NE(next, cursor);
      }
      for (const auto& envelope : body["records"]) {
        auto& seen = pulled[envelope["content"]["id"]];
        // A record changed between two pulls arrives again with a higher version, so the highest
        // is kept.
        seen = std::max(seen, envelope["version"].get<long long>());
      }
      cursor = next;
      if (body["hasMore"] == false) return;
    }
  };
  std::string cursor = "0";
  std::thread puller([&] {
    while (pushing) drain(cursor);
  });
  std::vector<std::thread> devices;
  for (int d = 0; d < kDevices; ++d) devices.emplace_back(pusher, d);
  for (auto& device : devices) device.join();
  // The order matters: the flag falls only when all devices are done, the puller is joined before
  // its cursor is used here, and the last drain collects changes made after its final page.
  pushing = false;
  puller.join();
  drain(cursor);

  const auto everything = pull(2, "0").json();
  EXPECT_EQ(everything["hasMore"], false);
  // A record comes back once, at its latest version, however often it changed, so six records make
  // one page.
  ASSERT_EQ(everything["records"].size(), static_cast<std::size_t>(kRecords));
  for (const auto& envelope : everything["records"]) {
    const std::string id = envelope["content"]["id"];
    const long long version = envelope["version"];
    EXPECT_EQ(pulled[id], version) << "the puller missed the last change of " << id;
    // A record at version 4 needs entries for 1, 2, 3 and 4, so a skipped version shows up here.
    for (long long v = 1; v <= version; ++v) {
      EXPECT_TRUE(applied.count(std::pair{id, v})) << id << " has no applied version " << v;
    }
    const std::pair<std::string, long long> last{id, version};
    EXPECT_EQ(applied[last], envelope["content"]["title"].get<std::string>());
  }
  std::size_t total = 0;
  for (const auto& envelope : everything["records"]) total += envelope["version"].get<std::size_t>();
  // The final versions add up to the number of applied changes: records at versions 3 and 2
  // account for 5. Together with the loop above this also rules out an apply that was reported but
  // is not part of any final version.
  EXPECT_EQ(applied.size(), total) << "an applied change is missing from the final state";
}

}  // namespace
}  // namespace tessavorin::sync_service::testing
