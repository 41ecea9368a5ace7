/*
 * Checks how parsed JSON becomes a commit request: which shapes are accepted, and that an accepted
 * batch comes through unchanged. The tests write requests as text, because details such as 1.0
 * against 1 matter here. Parsing judges names, types and missing or extra members, while limits on
 * the values themselves are left to a later step. A table covers accepted and refused shapes, and
 * one full request is then followed member by member and turned back into JSON.
 */
#include "storage/commit_request.h"

#include <gtest/gtest.h>

#include "json/parse.h"
#include "storage/commit_payload.h"
#include "storage_test_support.h"

namespace tessavorin::storage {
namespace {

// Expects the text to be valid JSON within 128 levels, so a refusal in these tests comes from
// reading the request and not from the JSON parser.
StorageResult<CommitRequest> read(const std::string& text) {
  auto parsed = json::parse_json(text, 128);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parse_commit_request(std::move(*parsed));
}

// The fixed part ends in a comma, so `members` must hold at least one member and must not start
// with a comma itself.
std::string request_with(const std::string& members) {
  return R"({"schemaVersion":1,"workspaceId":"guest","commitId":"c1",)" + members + "}";
}

std::string request_with_batch(const std::string& batch) {
  return request_with(R"("expectedGeneration":0,"batch":)" + batch);
}

TEST(ParseCommitRequest, RefusesWhatIsNotItsRecord) {
  struct Case {
    std::string text;
    // Says whether the request can be read, not whether it could be committed.
    bool readable;
  };
  // Holds an array and a null, since a row's value may be any JSON while the members around it are
  // checked strictly.
  const std::string row = R"({"id":"r","value":{"any":[1,null]}})";
  for (const Case& c : {
           // Schema version 2, empty ids and the account number 5 are readable because only their
           // shape counts here. Numbers must be unsigned integers as written: 1.0 is refused
           // although it equals 1, and 18446744073709551616 is 2^64, one more than 64 bits can
           // hold. Each collection needs both of its lists, even when they are empty, and
           // revisions use "append" where the others use "upsert".
           Case{request_with_batch("{}"), true},
           Case{request_with(R"("expectedGeneration":9007199254740992,"batch":{})"), true},  // judged later
           Case{R"({"schemaVersion":2,"workspaceId":"","commitId":"","expectedGeneration":0,"batch":{}})", true},
           Case{request_with(R"("expectedGeneration":-1,"batch":{})"), false},
           Case{request_with(R"("expectedGeneration":1.0,"batch":{})"), false},
           Case{request_with(R"("expectedGeneration":"0","batch":{})"), false},
           Case{request_with(R"("expectedGeneration":18446744073709551616,"batch":{})"), false},
           Case{R"({"schemaVersion":1.0,"workspaceId":"guest","commitId":"c1","expectedGeneration":0,"batch":{}})",
                false},
           Case{R"({"schemaVersion":"1","workspaceId":"guest","commitId":"c1","expectedGeneration":0,"batch":{}})",
                false},
           Case{R"({"schemaVersion":1,"workspaceId":"guest","expectedGeneration":0,"batch":{}})", false},
           Case{request_with(R"("expectedGeneration":0)"), false},
           Case{request_with(R"("expectedGeneration":0,"batch":{},"extra":1)"), false},
           Case{request_with_batch("null"), false},
           Case{request_with_batch("[]"), false},
           Case{request_with_batch(R"({"records":null})"), false},
           Case{request_with_batch(R"({"unknown":{}})"), false},
           Case{request_with_batch(R"({"records":{"upsert":[)" + row + R"(],"remove":["x"]}})"), true},
           Case{request_with_batch(R"({"records":{"upsert":[]}})"), false},                      // no remove
           Case{request_with_batch(R"({"records":{"remove":[]}})"), false},                      // no upsert
           Case{request_with_batch(R"({"records":{"upsert":[],"remove":[],"x":1}})"), false},
           Case{request_with_batch(R"({"records":{"upsert":[{"id":"r"}],"remove":[]}})"), false},  // no value
           Case{request_with_batch(R"({"records":{"upsert":[{"id":1,"value":1}],"remove":[]}})"), false},
           Case{request_with_batch(R"({"records":{"upsert":[{"id":"r","value":1,"x":0}],"remove":[]}})"), false},
           Case{request_with_batch(R"({"records":{"upsert":{},"remove":[]}})"), false},
           Case{request_with_batch(R"({"records":{"upsert":[],"remove":[1]}})"), false},
           Case{request_with_batch(R"({"revisions":{"append":[)" + row + R"(],"remove":[]}})"), true},
           Case{request_with_batch(R"({"revisions":{"upsert":[],"remove":[]}})"), false},
           Case{request_with_batch(R"({"outbox":{"upsert":[],"remove":[]},"conflicts":{"upsert":[],"remove":[]}})"),
                true},
           Case{request_with_batch(R"({"accountId":{"value":null},"settings":{"value":null},"cursor":{"value":null}})"),
                true},
           Case{request_with_batch(R"({"accountId":{"value":5}})"), true},  // judged later
           Case{request_with_batch(R"({"settings":{}})"), false},
           Case{request_with_batch(R"({"settings":{"value":1,"other":2}})"), false},
           Case{request_with_batch(R"({"cursor":null})"), false},
       }) {
    const auto request = read(c.text);
    // Comparing both ways catches a bad request that is accepted as well as a good one that is
    // refused.
    EXPECT_EQ(request.has_value(), c.readable) << c.text;
    if (!request) {
      // The refusals share one error, which does not say which member was wrong.
      EXPECT_EQ(request.error(), StorageError::invalid_input()) << c.text;
    }
  }
}

// Uses every member a batch can have in these tests, with a different value in each field, so a
// mix-up between fields would show.
TEST(ParseCommitRequest, ReadsEveryMemberAndTheBatchAsSent) {
  // Contains empty lists, a fraction and an object with "b" before "a", which must come through
  // without being dropped or changed.
  const std::string batch =
      R"({"accountId":{"value":"acc"},"records":{"upsert":[{"id":"r1","value":{"b":1.5,"a":[]}}],"remove":["r0"]},)"
      R"("revisions":{"append":[{"id":"v1","value":1}],"remove":[]},"outbox":{"upsert":[],"remove":["o"]},)"
      R"("conflicts":{"upsert":[],"remove":[]},"settings":{"value":{"x":null}},"cursor":{"value":"c"}})";
  const auto request = read(R"({"schemaVersion":1,"workspaceId":"guest","commitId":"c-9","expectedGeneration":41,)"
                            R"("batch":)" + batch + "}");
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->schema_version, 1u);
  EXPECT_EQ(request->workspace_id, "guest");
  EXPECT_EQ(request->commit_id, "c-9");
  EXPECT_EQ(request->expected_generation, 41u);
  ASSERT_TRUE(request->batch.records.has_value());
  EXPECT_EQ(request->batch.records->upsert[0].id, "r1");
  EXPECT_EQ(request->batch.records->remove, std::vector<std::string>{"r0"});
  // The batch as read is the request's own batch value.
  EXPECT_EQ(batch_to_json(request->batch), *json::parse_json(batch, 16));
  // A member that was not sent stays absent; it does not come back as an empty one.
  EXPECT_EQ(batch_to_json(read(request_with_batch("{}"))->batch), nlohmann::json::object());
}

}  // namespace
}  // namespace tessavorin::storage
