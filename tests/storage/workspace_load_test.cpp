/*
 * Commits workspaces through the real commit path, or damages them with raw SQL, and then checks
 * what load_workspace and read_workspace_generation answer. The two readers are run side by side
 * in several tests because they must agree on which requests they accept, while only the full load
 * looks at the rows and settings. The tests also check that reading neither creates a workspace
 * nor leaves a transaction open.
 */
#include "storage/workspace_load.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "storage/commit_transaction.h"
#include "storage_test_support.h"

namespace tessavorin::storage {
namespace {

using namespace testing_support;
using Json = nlohmann::json;

class WorkspaceLoadTest : public testing::Test {
 protected:
  // The ASSERT returns only from this helper; the calling test goes on with the failure recorded.
  void commit(const Json& request) {
    const auto committed = commit_workspace(connection_, commit_request(request));
    ASSERT_TRUE(committed.has_value()) << request.dump();
  }

  // The order of these members matters: the path is built from the directory and the connection
  // from the path. Destruction runs backwards, so the connection closes before the directory is
  // removed.
  ScratchDirectory directory_;
  std::filesystem::path path_ = directory_.file("tessavorin.sqlite3");
  Connection connection_ = open_store(path_);
};

TEST_F(WorkspaceLoadTest, AnUnknownWorkspaceReadsEmptyAndCreatesNothing) {
  const std::string before = read_file(path_);
  const auto snapshot = load_workspace(connection_, load_request("guest"));
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_EQ(snapshot->schema_version, 1u);
  EXPECT_EQ(snapshot->workspace_id, "guest");
  EXPECT_EQ(snapshot->generation, 0u);
  EXPECT_EQ(snapshot->account_id, std::nullopt);
  EXPECT_TRUE(snapshot->records.empty() && snapshot->revisions.empty() && snapshot->outbox.empty() &&
              snapshot->conflicts.empty());
  EXPECT_TRUE(snapshot->settings.is_null());
  EXPECT_EQ(snapshot->cursor, std::nullopt);
  EXPECT_EQ(read_workspace_generation(connection_, load_request("guest"))->generation, 0u);
  // In WAL mode a new row can sit in the separate log file, so the count is needed besides the
  // byte comparison of the main file.
  EXPECT_EQ(query_integer(connection_, "SELECT count(*) FROM workspaces"), 0);
  EXPECT_EQ(read_file(path_), before);
}

TEST_F(WorkspaceLoadTest, JudgesTheSchemaVersionBeforeTheWorkspaceId) {
  struct Case {
    LoadRequest request;
    // No value means that the request must succeed.
    std::optional<StorageError> error;
  };
  // The first case is wrong in both ways, and the answer must name the schema version. The lengths
  // sit on either side of the limit: 160 bytes pass and 161 are refused.
  for (const Case& c : {Case{{2, "not/an/id"}, StorageError::schema_unsupported()},
                        Case{{0, "guest"}, StorageError::schema_unsupported()},
                        Case{{1, std::string(161, 'a')}, StorageError::invalid_input()},
                        Case{{1, "a/b"}, StorageError::invalid_input()}, Case{{1, ""}, StorageError::invalid_input()},
                        Case{{1, std::string(160, 'a')}, std::nullopt}}) {
    const auto snapshot = load_workspace(connection_, c.request);
    const auto generation = read_workspace_generation(connection_, c.request);
    EXPECT_EQ(snapshot.has_value(), !c.error) << c.request.workspace_id;
    EXPECT_EQ(generation.has_value(), !c.error) << c.request.workspace_id;
    if (c.error) {
      EXPECT_EQ(snapshot.error(), *c.error);
      EXPECT_EQ(generation.error(), *c.error);
    }
  }
}

TEST_F(WorkspaceLoadTest, ReturnsEveryFieldWithRowsGroupedAndInByteOrderOfIds) {
  // The record ids are given out of order and the values hold 1.0 and -0, so that the load shows
  // both the sorting and the stored form of numbers. In C++ -0 is the plain integer 0. Revisions
  // carry their rows under "append" where the other collections use "upsert".
  commit(commit_json("account:x", "c1", 0,
                     {{"accountId", {{"value", "acc-1"}}},
                      {"records", delta_json({{"b", 1}, {"a", {{"z", 1}, {"y", Json::array({1.0, -0})}}}, {"B", "x"},
                                              {"a1", nullptr}, {"_", true}})},
                      {"revisions", delta_json({{"r2", 2}, {"r1", 1}}, Json::array(), "append")},
                      {"outbox", delta_json({{"o", "\u00e9"}})},
                      {"conflicts", delta_json({{"k", Json::object()}})},
                      {"settings", {{"value", {{"preferences", {{"locale", "zh-CN"}}}}}}},
                      {"cursor", {{"value", "cursor-1"}}}}));
  const auto snapshot = load_workspace(connection_, load_request("account:x"));
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_EQ(snapshot->generation, 1u);
  EXPECT_EQ(snapshot->account_id, "acc-1");
  std::vector<std::string> record_ids;
  for (const Row& row : snapshot->records) record_ids.push_back(row.id);
  // Order by byte value: B is 0x42, _ is 0x5F, a is 0x61 and b is 0x62, and a comes before a1
  // because a prefix sorts first. A case-insensitive or locale order would differ.
  EXPECT_EQ(record_ids, (std::vector<std::string>{"B", "_", "a", "a1", "b"}));
  EXPECT_EQ(snapshot->records[2].value, Json::parse(R"({"y":[1,0],"z":1})"));
  // The JSON library treats 1 and 1.0 as equal, so the comparison above would pass for either.
  // This line proves that the 1.0 committed comes back as an integer.
  EXPECT_TRUE(snapshot->records[2].value["y"][0].is_number_unsigned());
  ASSERT_EQ(snapshot->revisions.size(), 2u);
  EXPECT_EQ(snapshot->revisions[0].id, "r1");
  EXPECT_EQ(snapshot->outbox[0].value, "\u00e9");
  EXPECT_EQ(snapshot->conflicts[0].value, Json::object());
  EXPECT_EQ(snapshot->settings, Json::parse(R"({"preferences":{"locale":"zh-CN"}})"));
  EXPECT_EQ(snapshot->cursor, "cursor-1");
  EXPECT_EQ(read_workspace_generation(connection_, load_request("account:x"))->generation, 1u);
}

TEST_F(WorkspaceLoadTest, StoredNullSettingsAndAMissingOneBothReadAsNull) {
  commit(commit_json("a", "c1", 0, {{"settings", {{"value", nullptr}}}}));
  commit(commit_json("b", "c1", 0));
  // A committed null is stored as the four-letter JSON text, while a setting never given stays SQL
  // NULL, which the helper shows as "<null>". The load gives the same result for both.
  EXPECT_EQ(query_text(connection_, "SELECT settings FROM workspaces WHERE id = 'a'"), "null");
  EXPECT_EQ(query_text(connection_, "SELECT settings FROM workspaces WHERE id = 'b'"), "<null>");
  EXPECT_TRUE(load_workspace(connection_, load_request("a"))->settings.is_null());
  EXPECT_TRUE(load_workspace(connection_, load_request("b"))->settings.is_null());
}

TEST_F(WorkspaceLoadTest, AnythingTheStoreNeverWritesFailsTheWholeLoadWithStorageIo) {
  // Lets the rows below in even where a CHECK constraint of a table would refuse them.
  execute_sql(connection_, "PRAGMA ignore_check_constraints = ON");
  execute_sql(connection_, "INSERT INTO workspaces (id, generation) VALUES ('healthy', 3)");
  struct Case {
    const char* workspace;
    const char* setup;
    // True where the damage is in the generation itself. With other damage the generation alone
    // can still be read although the full load fails.
    bool generation_fails;
  };
  // Each case breaks one thing. The blob x'31' holds the byte of the valid JSON text 1, so only
  // its type is wrong; the bytes 22 ff 22 are a quoted string with a byte that is not UTF-8. A
  // repeated key is refused even though many parsers would keep one of the two. 9007199254740992
  // is 2^53, one more than the largest integer up to which a double holds every integer exactly.
  for (const Case& c : {
           Case{"bad-value", "INSERT INTO workspace_rows VALUES ('bad-value', 'records', 'r', '{\"a\":')", false},
           Case{"bad-duplicate", "INSERT INTO workspace_rows VALUES ('bad-duplicate', 'records', 'r', '{\"a\":1,\"a\":2}')",
                false},
           Case{"bad-collection", "INSERT INTO workspace_rows VALUES ('bad-collection', 'others', 'r', '1')", false},
           Case{"bad-blob", "INSERT INTO workspace_rows VALUES ('bad-blob', 'records', 'r', x'31')", false},
           Case{"bad-utf8", "INSERT INTO workspace_rows VALUES ('bad-utf8', 'records', 'r', CAST(x'22ff22' AS TEXT))",
                false},
           Case{"bad-settings", "UPDATE workspaces SET settings = 'nul' WHERE id = 'bad-settings'", false},
           Case{"bad-account", "UPDATE workspaces SET account_id = x'41' WHERE id = 'bad-account'", false},
           Case{"bad-generation", "UPDATE workspaces SET generation = 9007199254740992 WHERE id = 'bad-generation'",
                true},
           Case{"negative-generation", "UPDATE workspaces SET generation = -1 WHERE id = 'negative-generation'", true},
           Case{"text-generation", "UPDATE workspaces SET generation = 'one' WHERE id = 'text-generation'", true},
       }) {
    // Written first, with a good generation of 1, so that the UPDATE cases have a row to change.
    execute_sql(connection_, std::string("INSERT INTO workspaces (id, generation) VALUES ('") + c.workspace + "', 1)");
    execute_sql(connection_, c.setup);
    const auto snapshot = load_workspace(connection_, load_request(c.workspace));
    ASSERT_FALSE(snapshot.has_value()) << c.workspace;
    EXPECT_EQ(snapshot.error(), StorageError::storage_io()) << c.workspace;
    EXPECT_EQ(read_workspace_generation(connection_, load_request(c.workspace)).has_value(), !c.generation_fails)
        << c.workspace;
    // The failed load left no transaction behind and the connection still serves.
    EXPECT_NE(sqlite3_get_autocommit(connection_.handle()), 0) << c.workspace;
    // Damaged workspaces from earlier rounds are still in the file, so this also shows that damage
    // stays confined to its own workspace.
    EXPECT_EQ(load_workspace(connection_, load_request("healthy"))->generation, 3u);
  }
}

}  // namespace
}  // namespace tessavorin::storage
