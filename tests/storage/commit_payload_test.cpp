/*
 * Checks the canonical text of a commit's payload against a plain reference, which builds the
 * payload as one JSON value and canonicalises that. The tests make a request, ask for its text
 * under a size cap, and get either the text or a storage error. One compares the two ways over
 * many batches; the other tries values on both sides of the size and depth limits.
 */
#include "storage/commit_payload.h"

#include <gtest/gtest.h>

#include "canonical/canonical_json.h"
#include "storage_test_support.h"

namespace tessavorin::storage {
namespace {

using namespace testing_support;
using Json = nlohmann::json;

// The payload as its definition builds it: an object around batch_to_json.
std::string payload_by_definition(const CommitRequest& request) {
  // The commit id is not part of the payload, so the same content sent under two ids has the same
  // text.
  const Json payload = {{"batch", batch_to_json(request.batch)},
                        {"expectedGeneration", request.expected_generation},
                        {"schemaVersion", request.schema_version},
                        {"workspaceId", request.workspace_id}};
  return *canonical::canonical_json_string(payload, canonical::kNoCap);
}

TEST(CommitPayloadText, EqualsTheCanonicalTextOfThePayloadValue) {
  // The keys U+FFFD and U+1F600 sort differently by UTF-8 bytes and by UTF-16 units, and the
  // nested row value also brings in 1.0, an escaped newline and a null.
  const Json row_value = Json::parse(R"({"z":[1.0,{"\uFFFD":1,"\ud83d\ude00":2}],"a":"x\ny","m":null})");
  for (const Json& batch : {
           Json::object(),
           Json{{"records", delta_json(Json::object())}},
           Json{{"settings", {{"value", nullptr}}}},
           Json{{"records", delta_json({{"b", row_value}, {"a", 1}}, {"c", "d"})},
                {"revisions", delta_json({{"v", row_value}}, {"w"}, "append")},
                {"outbox", delta_json({{"o", true}})},
                {"conflicts", delta_json(Json::object(), {"k"})},
                {"accountId", {{"value", "acc"}}},
                {"settings", {{"value", {{"b", 1}, {"a", {{"\u00e9", 2}}}}}}},
                {"cursor", {{"value", "c\u0001"}}}},
       }) {
    const CommitRequest request = commit_request(commit_json("account:ab-1", "c", 42, batch));
    const auto text = commit_payload_text(request, canonical::kNoCap);
    ASSERT_TRUE(text.has_value()) << batch.dump();
    EXPECT_EQ(*text, payload_by_definition(request)) << batch.dump();
    EXPECT_EQ(batch_to_json(request.batch), batch);
  }
}

TEST(CommitPayloadText, CapsTheBatchAloneAndCountsDepthFromThePayloadRoot) {
  const CommitRequest request = commit_request(commit_json("w", "c", 0, {{"cursor", {{"value", "abc"}}}}));
  const std::string batch_text = R"({"cursor":{"value":"abc"}})";
  // The batch text is 26 bytes long. A cap of 26 is enough although the whole payload is longer,
  // and 25 is refused.
  EXPECT_TRUE(commit_payload_text(request, batch_text.size()).has_value());
  EXPECT_EQ(commit_payload_text(request, batch_text.size() - 1).error(), StorageError::invalid_input());

  Json deep = 1;
  for (int i = 0; i < 62; ++i) deep = Json::array({deep});  // settings value at payload depth 3: 65 in all
  const CommitRequest too_deep = commit_request(commit_json("w", "c", 0, {{"settings", {{"value", deep}}}}));
  EXPECT_EQ(commit_payload_text(too_deep, canonical::kNoCap).error(), StorageError::invalid_input());
  // Taking the inner element removes one array. The payload, batch and settings objects plus 61
  // arrays make 64 levels, which is the deepest accepted.
  const CommitRequest deepest = commit_request(commit_json("w", "c", 0, {{"settings", {{"value", deep[0]}}}}));
  EXPECT_TRUE(commit_payload_text(deepest, canonical::kNoCap).has_value());
}

}  // namespace
}  // namespace tessavorin::storage
