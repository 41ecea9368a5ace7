/*
 * Checks which commit requests validation accepts, which error each refused one gets, and what the
 * returned hash depends on. Requests are built as JSON by shared test helpers, turned into a
 * CommitRequest and handed to validate_commit_request, which answers with a payload hash or a
 * StorageError. The two larger tests walk tables of labelled cases, so a failure names its case,
 * and the size limits come from a fixture read at run time. The last test calls the per-collection
 * check directly, without a request around it.
 */
#include "storage/commit_validation.h"

#include <gtest/gtest.h>

#include <fstream>

#include "canonical/canonical_sha256.h"
#include "storage_test_support.h"

namespace tessavorin::storage {
namespace {

using namespace testing_support;
using Json = nlohmann::json;

// On success the value is the payload hash, so some tests only ask has_value() while the hash test
// compares the text itself.
StorageResult<std::string> validate(const Json& request) { return validate_commit_request(commit_request(request)); }

// The limits the page enforces too, from the fixture both sides' tests read.
std::size_t shared_limit(const char* name) {
  std::ifstream in(std::string(TESSAVORIN_FIXTURES_DIR) + "/shared-limits.json");
  // A missing file or an unknown name makes parse or at throw, so the test fails instead of
  // running on with a made-up limit.
  return Json::parse(in).at(name).get<std::size_t>();
}

// A string value whose canonical text is exactly `bytes` long.
Json text_of_canonical_size(std::size_t bytes) { return Json(std::string(bytes - 2, 'x')); }

// `count` removed ids, named with `prefix`.
Json ids(std::string_view prefix, int count) {
  // Starting from array() keeps the result a list even for a count of 0, where a default Json
  // would be null. ids("r", 3) gives r0, r1, r2.
  Json list = Json::array();
  for (int i = 0; i < count; ++i) list.push_back(std::string(prefix) + std::to_string(i));
  return list;
}

// Most limits are tried as a pair, one request at the limit and one a single step past it, so a
// check that is off by one in either direction fails a case.
TEST(ValidateCommitRequest, EachLimitPassesAtItsBoundaryAndFailsOnePast) {
  // The id limit of 160 is written out here, not read from the fixture. The same two strings serve
  // as workspace, commit, row, removed and account ids.
  const std::string id160(160, 'i');
  const std::string id161(161, 'i');
  const std::size_t row_bytes = shared_limit("rowBytes");
  const int operations = static_cast<int>(shared_limit("operations"));
  const std::size_t cursor_bytes = shared_limit("cursorBytes");
  const std::size_t batch_bytes = shared_limit("batchBytes");
  // Canonical batch {"settings":{"value":"..."}} is 25 bytes plus the text.
  const auto batch_of_size = [](std::size_t bytes) {
    // An empty text already costs 25 bytes of braces, quotes, names and colons, so a batch of 100
    // bytes needs 75 letters. A size below 25 would wrap around in the unsigned subtraction.
    return Json{{"settings", {{"value", std::string(bytes - 25, 's')}}}};
  };
  const auto spread = [&](int total) {  // operations over all four collections
    // The division rounds down and revisions takes the remainder: a total of 10 gives 2 + 2 + 2 +
    // 4. No single collection comes near the limit for a large total, so the refusal of one
    // operation more shows that the count is summed over the whole batch.
    const int quarter = total / 4;
    return Json{{"records", delta_json(Json::object(), ids("r", quarter))},
                {"outbox", delta_json(Json::object(), ids("o", quarter))},
                {"conflicts", delta_json(Json::object(), ids("c", quarter))},
                {"revisions", delta_json(Json::object(), ids("v", total - 3 * quarter), "append")}};
  };
  struct Case {
    const char* what;
    Json request;
    bool valid;
  };
  // The generation pair sits at 2^53 - 1, the last value of the range in which a double still
  // tells neighbouring integers apart. Row sizes count the two quotes of the canonical text, while
  // cursor sizes count the bare text: the cursor at its limit has cursor_bytes letters without
  // room taken off for quotes.
  for (const Case& c : {
           Case{"workspace id 160", commit_json(id160, "c", 0), true},
           Case{"workspace id 161", commit_json(id161, "c", 0), false},
           Case{"commit id 160", commit_json("w", id160, 0), true},
           Case{"commit id 161", commit_json("w", id161, 0), false},
           Case{"row id 160", commit_json("w", "c", 0, {{"records", delta_json({{id160, 1}})}}), true},
           Case{"row id 161", commit_json("w", "c", 0, {{"records", delta_json({{id161, 1}})}}), false},
           Case{"removed id 161", commit_json("w", "c", 0, {{"outbox", delta_json(Json::object(), {id161})}}), false},
           Case{"account id 160", commit_json("w", "c", 0, {{"accountId", {{"value", id160}}}}), true},
           Case{"account id 161", commit_json("w", "c", 0, {{"accountId", {{"value", id161}}}}), false},
           Case{"expected generation 2^53 - 1", commit_json("w", "c", 9007199254740991), true},
           Case{"expected generation 2^53", commit_json("w", "c", 9007199254740992), false},
           Case{"row value at the row limit",
                commit_json("w", "c", 0, {{"records", delta_json({{"r", text_of_canonical_size(row_bytes)}})}}), true},
           Case{"row value one byte over",
                commit_json("w", "c", 0, {{"records", delta_json({{"r", text_of_canonical_size(row_bytes + 1)}})}}),
                false},
           Case{"revision value one byte over",
                commit_json("w", "c", 0,
                            {{"revisions", delta_json({{"r", text_of_canonical_size(row_bytes + 1)}}, Json::array(), "append")}}),
                false},
           Case{"as many operations as the limit", commit_json("w", "c", 0, spread(operations)), true},
           Case{"one operation more", commit_json("w", "c", 0, spread(operations + 1)), false},
           Case{"cursor at its limit", commit_json("w", "c", 0, {{"cursor", {{"value", std::string(cursor_bytes, 'c')}}}}),
                true},
           Case{"cursor at its limit in two-byte characters",
                commit_json("w", "c", 0, {{"cursor", {{"value", [&] {
                                                         std::string text;
                                                         // This character takes two bytes in UTF-8, so half
                                                         // as many of them fill the same number of bytes (for
                                                         // an even limit). A check that measured an escaped
                                                         // form of the text would refuse this case.
                                                         for (std::size_t i = 0; i < cursor_bytes / 2; ++i) text += "\u00e9";
                                                         return text;
                                                       }()}}}}),
                true},
           Case{"cursor one byte over",
                commit_json("w", "c", 0, {{"cursor", {{"value", std::string(cursor_bytes + 1, 'c')}}}}), false},
           Case{"batch at the batch limit", commit_json("w", "c", 0, batch_of_size(batch_bytes)), true},
           Case{"batch one byte over", commit_json("w", "c", 0, batch_of_size(batch_bytes + 1)), false},
       }) {
    // EXPECT rather than ASSERT lets the remaining cases run after a failure.
    EXPECT_EQ(validate(c.request).has_value(), c.valid) << c.what;
  }
}

TEST(ValidateCommitRequest, RefusesEachMalformedPartWithItsCode) {
  Json deep = 1;
  // Json::array makes the one-element list explicit, since plain braces around a single Json may
  // be taken as a copy. The batch and settings objects add two levels to these 62 lists, and the
  // payload object adds the third.
  for (int i = 0; i < 62; ++i) deep = Json::array({deep});  // 64 deep from the batch, 65 from the payload
  struct Case {
    const char* what;
    Json request;
    StorageError error;
  };
  // The id appended twice is spelled out as a list of rows because a JSON object, which the other
  // cases pass to delta_json, can't hold one key twice. Both kinds of unsafe number appear: a
  // fraction, 0.5, and an integer past 2^53 - 1, the latter nested in a list so the check has to
  // descend.
  for (const Case& c : {
           Case{"schema version first", [] {
                  Json request = commit_json("not/an/id", "c", 0);
                  // Both the version and the workspace id are wrong now, and the expected code is
                  // the version's, which pins the order of the two checks.
                  request["schemaVersion"] = 2;
                  return request;
                }(),
                StorageError::schema_unsupported()},
           Case{"workspace id", commit_json("a b", "c", 0), StorageError::invalid_input()},
           Case{"empty commit id", commit_json("w", "", 0), StorageError::invalid_input()},
           Case{"id upserted and removed", commit_json("w", "c", 0, {{"records", delta_json({{"a", 1}}, {"a"})}}),
                StorageError::invalid_input()},
           Case{"id removed twice", commit_json("w", "c", 0, {{"records", delta_json(Json::object(), {"a", "a"})}}),
                StorageError::invalid_input()},
           Case{"id appended twice", commit_json("w", "c", 0, {{"revisions", {{"append", {{{"id", "a"}, {"value", 1}},
                                                                                          {{"id", "a"}, {"value", 1}}}},
                                                                               {"remove", Json::array()}}}}),
                StorageError::invalid_input()},
           Case{"unsafe number in a row", commit_json("w", "c", 0, {{"records", delta_json({{"a", 0.5}})}}),
                StorageError::invalid_input()},
           Case{"unsafe number in settings", commit_json("w", "c", 0, {{"settings", {{"value", {1, 9007199254740992}}}}}),
                StorageError::invalid_input()},
           Case{"account id a number", commit_json("w", "c", 0, {{"accountId", {{"value", 5}}}}),
                StorageError::invalid_input()},
           Case{"account id a list", commit_json("w", "c", 0, {{"accountId", {{"value", Json::array()}}}}),
                StorageError::invalid_input()},
           Case{"cursor a number", commit_json("w", "c", 0, {{"cursor", {{"value", 1}}}}),
                StorageError::invalid_input()},
           Case{"too deep from the payload's root", commit_json("w", "c", 0, {{"settings", {{"value", deep}}}}),
                StorageError::invalid_input()},
       }) {
    const auto result = validate(c.request);
    // Must stop the test here: an accepted request has no error for the next line to read.
    ASSERT_FALSE(result.has_value()) << c.what;
    EXPECT_EQ(result.error(), c.error) << c.what;
  }
  // Taking off the outermost list leaves 61, which is 64 levels from the payload's root. That is
  // accepted, so the limit lies between 64 and 65 counted from the payload, not from the batch.
  Json shallower = deep[0];
  EXPECT_TRUE(validate(commit_json("w", "c", 0, {{"settings", {{"value", shallower}}}})).has_value());
}

// Ids must be unique within a collection, not across the batch: "a" is written in three
// collections and removed in a fourth. A null account id and an empty cursor are valid values,
// unlike the empty commit id refused above.
TEST(ValidateCommitRequest, AcceptsTheSameIdInDifferentCollectionsAndNullOrEmptyFields) {
  EXPECT_TRUE(validate(commit_json("w", "c", 0,
                                   {{"records", delta_json({{"a", 1}})},
                                    {"outbox", delta_json({{"a", 1}})},
                                    {"conflicts", delta_json(Json::object(), {"a"})},
                                    {"revisions", delta_json({{"a", 1}}, Json::array(), "append")},
                                    {"accountId", {{"value", nullptr}}},
                                    {"cursor", {{"value", ""}}}}))
                  .has_value());
}

TEST(ValidateCommitRequest, ThePayloadHashCoversEverythingButTheCommitId) {
  const Json batch = {{"records", delta_json({{"r", {{"b", 1}, {"a", 2}}}})}};
  // The request is known to be valid, so the result is dereferenced unchecked here and below.
  const std::string hash = *validate(commit_json("w", "c1", 3, batch));
  EXPECT_EQ(hash.size(), 64u);
  EXPECT_EQ(*validate(commit_json("w", "c2", 3, batch)), hash);
  // The canonical payload is written out by hand so the hash is checked against fixed text. Names
  // are sorted at every level: remove before upsert, and a before b although the row lists b
  // first. The commit id is absent.
  const std::string expected_payload =
      R"({"batch":{"records":{"remove":[],"upsert":[{"id":"r","value":{"a":2,"b":1}}]}},)"
      R"("expectedGeneration":3,"schemaVersion":1,"workspaceId":"w"})";
  EXPECT_EQ(hash, canonical::sha256_hex(expected_payload));
  // From here each request changes one hashed part: workspace, expected generation, a value deep
  // in a row, then the whole batch. The empty batch at the end is still a valid request with a
  // hash of its own.
  EXPECT_NE(*validate(commit_json("w2", "c1", 3, batch)), hash);
  EXPECT_NE(*validate(commit_json("w", "c1", 4, batch)), hash);
  EXPECT_NE(*validate(commit_json("w", "c1", 3, {{"records", delta_json({{"r", {{"b", 1}, {"a", 3}}}})}})), hash);
  EXPECT_NE(*validate(commit_json("w", "c1", 3, Json::object())), hash);
}

TEST(ValidateCollectionDelta, CountsRowsAndRemovedIds) {
  // The row with a null value counts like any other, so two rows and three removed ids make 5.
  const std::vector<Row> rows = {{"a", 1}, {"b", nullptr}};
  EXPECT_EQ(*validate_collection_delta(rows, {"c", "d", "e"}), 5u);
  EXPECT_EQ(*validate_collection_delta({}, {}), 0u);
  // "b" is both a row and a removed id, so the delta is refused even when checked outside a
  // request.
  EXPECT_EQ(validate_collection_delta(rows, {"b"}).error(), StorageError::invalid_input());
}

}  // namespace
}  // namespace tessavorin::storage
