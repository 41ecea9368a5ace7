/*
 * Runs commits against a real SQLite store and checks both the answer and what is stored
 * afterwards. Most tests commit through commit_ok or expect_error, then read back through load or
 * plain SQL; refusals are often framed by two calls of stored_state to show that nothing changed.
 * Together they pin down the order of the checks: validation, the receipt for the commit id, the
 * expected generation, and then the generation's limit and the account. The store belongs to the
 * fixture, so each test starts with an empty one, and generations count up from 0 within each
 * workspace.
 */
#include "storage/commit_transaction.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "storage/commit_validation.h"
#include "storage/workspace_load.h"
#include "storage_test_support.h"

namespace tessavorin::storage {
namespace {

using namespace testing_support;
using Json = nlohmann::json;

class CommitTransactionTest : public testing::Test {
 protected:
  StorageResult<CommitResult> commit(const Json& request) {
    auto result = commit_workspace(connection_, commit_request(request));
    // SQLite reports 0 here while a transaction is open. Checking after each commit, refused or
    // not, catches a path that neither commits nor rolls back.
    EXPECT_NE(sqlite3_get_autocommit(connection_.handle()), 0) << "transaction left open";
    return result;
  }

  // Commits `request`, failing the test unless it produces `generation`.
  void commit_ok(const Json& request, std::uint64_t generation) {
    const auto result = commit(request);
    // The assertion leaves only this helper, so the calling test goes on after a failure; the
    // check also keeps an error result from being read as a value.
    ASSERT_TRUE(result.has_value()) << request.dump() << " -> " << result.error().code();
    EXPECT_EQ(result->generation, generation);
    EXPECT_FALSE(result->replayed);
  }

  void expect_error(const Json& request, const StorageError& error) {
    const auto result = commit(request);
    ASSERT_FALSE(result.has_value()) << request.dump();
    EXPECT_EQ(result.error(), error) << request.dump();
  }

  // Everything stored, as one text, to show that a refused commit changed nothing.
  std::string stored_state() {
    // The ifnull calls matter because joining text with NULL gives NULL, and group_concat would
    // then skip the whole workspace. An empty store has no rows to join, so the result itself is
    // NULL, which the tests see as "<null>".
    return query_text(connection_, "SELECT group_concat(x, '|') FROM ("
                                   "SELECT id || ',' || ifnull(account_id, '-') || ',' || generation || ',' || "
                                   "ifnull(settings, '-') || ',' || ifnull(cursor, '-') AS x FROM workspaces "
                                   "UNION ALL SELECT workspace_id || collection || id || value FROM workspace_rows "
                                   "UNION ALL SELECT workspace_id || commit_id || payload_hash || generation "
                                   "FROM commit_receipts)");
  }

  // Takes the value without checking, so the workspace must exist and load without error.
  WorkspaceSnapshot load(std::string_view workspace_id) {
    return std::move(*load_workspace(connection_, load_request(workspace_id)));
  }

  // Declared before the connection, which needs its path. Members are destroyed in reverse order,
  // so the database is closed before the directory goes.
  ScratchDirectory directory_;
  Connection connection_ = open_store(directory_.file("tessavorin.sqlite3"));
};

TEST_F(CommitTransactionTest, TheFirstCommitCreatesTheWorkspaceItsRowsAndAReceipt) {
  const Json request = commit_json("guest", "c1", 0,
                                   {{"records", delta_json({{"r1", {{"b", 1}, {"a", "\u00e9"}}}})},
                                    {"revisions", delta_json({{"v1", 1}}, Json::array(), "append")},
                                    {"outbox", delta_json({{"o1", {{"op", "put"}}}})}});
  commit_ok(request, 1);
  EXPECT_EQ(query_text(connection_, "SELECT generation FROM workspaces WHERE id = 'guest'"), "1");
  // The value is stored as canonical text: "a" is placed before "b", and the accented letter is
  // kept as UTF-8 rather than as an escape.
  EXPECT_EQ(query_text(connection_, "SELECT value FROM workspace_rows WHERE id = 'r1'"), "{\"a\":\"\u00e9\",\"b\":1}");
  EXPECT_EQ(query_integer(connection_, "SELECT count(*) FROM workspace_rows"), 3);
  EXPECT_EQ(query_text(connection_, "SELECT commit_id || ':' || generation FROM commit_receipts"), "c1:1");
  // On success validation answers the payload hash, and the receipt must hold that same hash for a
  // replay to be recognised.
  EXPECT_EQ(query_text(connection_, "SELECT payload_hash FROM commit_receipts"),
            *validate_commit_request(commit_request(request)));
}

TEST_F(CommitTransactionTest, ANewWorkspaceNeedsExpectedGenerationZero) {
  // A workspace that does not exist counts as generation 0, so expecting 3 is a conflict that
  // reports 0. The refused commit must not leave an empty workspace behind.
  expect_error(commit_json("guest", "c1", 3, {{"records", delta_json({{"r", 1}})}}), StorageError::cas_conflict(0));
  EXPECT_EQ(stored_state(), "<null>");
}

TEST_F(CommitTransactionTest, AReceiptAnswersAReplayWithItsGenerationEvenAfterLaterCommits) {
  const Json first = commit_json("guest", "c1", 0, {{"records", delta_json({{"r", 1}})}});
  commit_ok(first, 1);
  const auto replay = commit(first);
  ASSERT_TRUE(replay.has_value());
  EXPECT_EQ(replay->generation, 1u);
  EXPECT_TRUE(replay->replayed);
  EXPECT_EQ(load("guest").generation, 1u);
  commit_ok(commit_json("guest", "c2", 1, {{"records", delta_json({{"r", 2}})}}), 2);
  const std::string state = stored_state();
  // The workspace is at generation 2 and this request expects 0, so the receipt must be found
  // before generations are compared. The answer is 1, the generation this commit produced, not the
  // current one.
  const auto late_replay = commit(first);
  ASSERT_TRUE(late_replay.has_value());
  EXPECT_EQ(late_replay->generation, 1u);
  EXPECT_TRUE(late_replay->replayed);
  EXPECT_EQ(stored_state(), state);
}

TEST_F(CommitTransactionTest, AUsedCommitIdWithAnotherPayloadIsRefusedAndWritesNothing) {
  commit_ok(commit_json("guest", "c1", 0, {{"records", delta_json({{"r", 1}})}}), 1);
  const std::string state = stored_state();
  // The expected generation 0 is stale as well, yet the answer names the reused id, because the
  // receipt is looked at first.
  expect_error(commit_json("guest", "c1", 0, {{"records", delta_json({{"r", 2}})}}), StorageError::commit_id_reused());
  // Same content under a fresh id, but the expected generation is stale now.
  expect_error(commit_json("guest", "c9", 0, {{"records", delta_json({{"r", 1}})}}), StorageError::cas_conflict(1));
  EXPECT_EQ(stored_state(), state);
  // Commit ids are per workspace.
  commit_ok(commit_json("other", "c1", 0, {{"records", delta_json({{"r", 2}})}}), 1);
}

TEST_F(CommitTransactionTest, TheAccountIsSetOnceAndMayOnlyBeRestated) {
  // The three workspaces begin with an account, with no word of one, and with an explicit null.
  // The last two read back alike, as having no account.
  commit_ok(commit_json("with", "c0", 0, {{"accountId", {{"value", "A"}}}}), 1);
  commit_ok(commit_json("without", "c0", 0), 1);
  commit_ok(commit_json("null", "c0", 0, {{"accountId", {{"value", nullptr}}}}), 1);
  EXPECT_EQ(load("with").account_id, "A");
  EXPECT_EQ(load("without").account_id, std::nullopt);
  EXPECT_EQ(load("null").account_id, std::nullopt);
  struct Case {
    const char* workspace;
    std::optional<Json> account;  // the value of the batch's accountId, when it has one
    bool accepted;
  };
  // Leaving the account out is accepted, and naming one must match what is stored, with null
  // standing for none. So "with" refuses both B and null, while "without" accepts null and refuses
  // A.
  for (const Case& c : {Case{"with", std::nullopt, true}, Case{"with", "A", true}, Case{"with", "B", false},
                        Case{"with", Json(nullptr), false}, Case{"without", std::nullopt, true},
                        Case{"without", Json(nullptr), true}, Case{"without", "A", false},
                        Case{"null", Json(nullptr), true}, Case{"null", "A", false}}) {
    const std::uint64_t generation = load(c.workspace).generation;
    Json batch = Json::object();
    if (c.account) batch["accountId"] = {{"value", *c.account}};
    // The id follows the generation. "with" is at generation 3 when B is refused, so the null case
    // sends "c3" again; that works because a refused commit leaves no receipt.
    const Json request = commit_json(c.workspace, "c" + std::to_string(generation), generation, batch);
    if (c.accepted) {
      commit_ok(request, generation + 1);
    } else {
      expect_error(request, StorageError::invalid_input());
    }
  }
  EXPECT_EQ(load("with").account_id, "A");
  EXPECT_EQ(load("without").account_id, std::nullopt);
}

TEST_F(CommitTransactionTest, ARevisionMayBeResentOnlyUnchanged) {
  commit_ok(commit_json("guest", "c1", 0, {{"revisions", delta_json({{"v1", {{"a", 1}, {"b", 2}}}}, Json::array(), "append")}}),
            1);
  // The same value, written with its keys in another order: the same canonical text.
  commit_ok(commit_json("guest", "c2", 1,
                        {{"revisions", delta_json(Json::parse(R"({"v1":{"b":2.0,"a":1}})"), Json::array(), "append")}}),
            2);
  const std::string state = stored_state();
  // The new record and "v2" would be fine by themselves, but "v1" changes b from 2 to 3. One bad
  // revision must undo the whole commit, whichever rows were written before it was found.
  expect_error(commit_json("guest", "c3", 2,
                           {{"records", delta_json({{"r-new", 1}})},
                            {"revisions", delta_json({{"v2", 1}, {"v1", {{"a", 1}, {"b", 3}}}}, Json::array(), "append")}}),
               StorageError::invalid_input());
  EXPECT_EQ(stored_state(), state);
}

TEST_F(CommitTransactionTest, UpsertsPrecedeRemovalsAndReplaceStoredValues) {
  commit_ok(commit_json("guest", "c1", 0, {{"records", delta_json({{"a", 1}, {"b", 1}, {"c", 1}})}}), 1);
  // Replaces "a", adds "d" and removes "b". Removing an id that is not stored is no error, and
  // "c", which is not mentioned, stays.
  commit_ok(commit_json("guest", "c2", 1, {{"records", delta_json({{"a", 2}, {"d", 2}}, {"b", "unknown"})}}), 2);
  const WorkspaceSnapshot snapshot = load("guest");
  // The rows load in order of their ids, which the checks by index rely on.
  ASSERT_EQ(snapshot.records.size(), 3u);
  EXPECT_EQ(snapshot.records[0].id, "a");
  EXPECT_EQ(snapshot.records[0].value, 2);
  EXPECT_EQ(snapshot.records[1].id, "c");
  EXPECT_EQ(snapshot.records[2].id, "d");
}

TEST_F(CommitTransactionTest, SettingsAndCursorAreSetAndCleared) {
  // Keys sort by UTF-16 units: "z" is 007A, the emoji starts with D83D, and the last key is FFFD.
  // By UTF-8 bytes the emoji would come last.
  commit_ok(commit_json("guest", "c1", 0,
                        {{"settings", {{"value", {{"z", 1}, {"\U0001F600", 2}, {"\uFFFD", 3}}}}},
                         {"cursor", {{"value", "k1"}}}}),
            1);
  EXPECT_EQ(query_text(connection_, "SELECT settings FROM workspaces"),
            "{\"z\":1,\"\U0001F600\":2,\"\uFFFD\":3}");
  EXPECT_EQ(load("guest").cursor, "k1");
  commit_ok(commit_json("guest", "c2", 1, {{"settings", {{"value", nullptr}}}, {"cursor", {{"value", nullptr}}}}), 2);
  // Cleared settings are stored as the JSON text "null", while a cleared cursor becomes an SQL
  // NULL. Only the cursor is wrapped in ifnull, so settings stored as NULL would make the whole
  // result NULL and fail the check.
  EXPECT_EQ(query_text(connection_, "SELECT settings || ',' || ifnull(cursor, 'NULL') FROM workspaces"), "null,NULL");
  EXPECT_TRUE(load("guest").settings.is_null());
  EXPECT_EQ(load("guest").cursor, std::nullopt);
  // An empty cursor is a value of its own and must not be read back as no cursor.
  commit_ok(commit_json("guest", "c3", 2, {{"cursor", {{"value", ""}}}}), 3);
  EXPECT_EQ(load("guest").cursor, "");
}

TEST_F(CommitTransactionTest, AnEmptyBatchOnlyRaisesTheGenerationAndLeavesAReceipt) {
  commit_ok(commit_json("guest", "c1", 0, {{"records", delta_json({{"a", 1}})}, {"cursor", {{"value", "k"}}}}), 1);
  // Without a batch argument the request changes no data, so the record and the cursor from the
  // first commit must still be there.
  commit_ok(commit_json("guest", "c2", 1), 2);
  const WorkspaceSnapshot snapshot = load("guest");
  EXPECT_EQ(snapshot.records.size(), 1u);
  EXPECT_EQ(snapshot.cursor, "k");
  EXPECT_EQ(query_integer(connection_, "SELECT count(*) FROM commit_receipts"), 2);
}

TEST_F(CommitTransactionTest, TheGenerationStopsAt2To53Minus1) {
  commit_ok(commit_json("guest", "c1", 0), 1);
  // Set directly in the table, because this many real commits could not be made in a test.
  execute_sql(connection_, "UPDATE workspaces SET generation = 9007199254740990");
  // Raises 9007199254740990 to 9007199254740991, which is 2^53 - 1, the largest integer that
  // JavaScript numbers count up to without gaps. The next commit would reach 2^53 and is refused.
  commit_ok(commit_json("guest", "c2", 9007199254740990), 9007199254740991);
  expect_error(commit_json("guest", "c3", 9007199254740991), StorageError::invalid_input());
  // A receipt still answers its replay.
  EXPECT_TRUE(commit(commit_json("guest", "c2", 9007199254740990))->replayed);
}

// The stale cases break more than one rule at once, so the error returned shows which check came
// first. The cases with the current generation then show the later rule on its own.
TEST_F(CommitTransactionTest, TheGenerationIsComparedBeforeItsLimitAndTheAccount) {
  commit_ok(commit_json("limit", "c1", 0), 1);
  execute_sql(connection_, "UPDATE workspaces SET generation = 9007199254740991 WHERE id = 'limit'");
  commit_ok(commit_json("account", "c1", 0, {{"accountId", {{"value", "A"}}}}), 1);
  const std::string state = stored_state();
  struct Case {
    const char* what;
    Json request;
    StorageError error;
  };
  // In the last case the id "c1" is used, generation 7 is wrong and account B does not match; the
  // reused id wins.
  for (const Case& c : {
           Case{"stale generation at the limit", commit_json("limit", "c2", 5), StorageError::cas_conflict(9007199254740991)},
           Case{"current generation at the limit", commit_json("limit", "c2", 9007199254740991),
                StorageError::invalid_input()},
           Case{"stale generation with another account",
                commit_json("account", "c2", 0, {{"accountId", {{"value", "B"}}}}), StorageError::cas_conflict(1)},
           Case{"current generation with another account",
                commit_json("account", "c2", 1, {{"accountId", {{"value", "B"}}}}), StorageError::invalid_input()},
           Case{"used commit id with a stale generation and another account",
                commit_json("account", "c1", 7, {{"accountId", {{"value", "B"}}}}), StorageError::commit_id_reused()},
       }) {
    SCOPED_TRACE(c.what);
    expect_error(c.request, c.error);
  }
  // One comparison after the loop is enough, as none of the cases may change anything.
  EXPECT_EQ(stored_state(), state);
}

TEST_F(CommitTransactionTest, StoredColumnsThatDoNotConvertAreStorageIoAndRollBack) {
  // Appended by each workspace's first commit. The last case sends it again under a new id, so the
  // stored value has to be read for comparison.
  const Json revision = {{"revisions", delta_json({{"v1", 1}}, Json::array(), "append")}};
  // Lets the updates below store values that the tables' CHECK constraints would otherwise refuse.
  execute_sql(connection_, "PRAGMA ignore_check_constraints = ON");
  struct Case {
    const char* workspace;
    const char* damage;  // applied after the workspace's first commit "c1"
    Json request;        // then answered with STORAGE_IO
  };
  // Each case damages a workspace of its own, so one does not disturb the next. The receipt cases
  // send "c1" again to make the commit read the receipt; the others use "c2" to get past it. The
  // x'..' literals are blobs, which SQLite does not turn into text when storing them, so the
  // column has the wrong type even where its bytes would spell a valid value.
  for (const Case& c : {
           Case{"receipt-generation", "UPDATE commit_receipts SET generation = 'one' WHERE workspace_id = 'receipt-generation'",
                commit_json("receipt-generation", "c1", 0, revision)},
           Case{"receipt-hash", "UPDATE commit_receipts SET payload_hash = x'41' WHERE workspace_id = 'receipt-hash'",
                commit_json("receipt-hash", "c1", 0, revision)},
           Case{"workspace-generation", "UPDATE workspaces SET generation = -1 WHERE id = 'workspace-generation'",
                commit_json("workspace-generation", "c2", 1)},
           Case{"account", "UPDATE workspaces SET account_id = x'41' WHERE id = 'account'", commit_json("account", "c2", 1)},
           Case{"revision", "UPDATE workspace_rows SET value = x'31' WHERE workspace_id = 'revision'",
                commit_json("revision", "c2", 1, revision)},
       }) {
    SCOPED_TRACE(c.workspace);
    commit_ok(commit_json(c.workspace, "c1", 0, revision), 1);
    execute_sql(connection_, c.damage);
    // Taken after the damage, so the comparison below covers only what the refused commit did.
    const std::string state = stored_state();
    expect_error(c.request, StorageError::storage_io());
    EXPECT_EQ(stored_state(), state);
  }
}

TEST_F(CommitTransactionTest, ValidationFailuresAreAnsweredWithoutTouchingTheFile) {
  // The version is changed in the finished request, while the rest stays as commit_json makes it.
  expect_error([] {
    Json request = commit_json("guest", "c1", 0);
    request["schemaVersion"] = 2;
    return request;
  }(),
               StorageError::schema_unsupported());
  // A fraction can be read as part of a request, but validation refuses it as a record's value.
  expect_error(commit_json("guest", "c1", 0, {{"records", delta_json({{"a", 0.5}})}}), StorageError::invalid_input());
  EXPECT_EQ(stored_state(), "<null>");
}

}  // namespace
}  // namespace tessavorin::storage
