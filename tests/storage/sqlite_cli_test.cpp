// Reads the database with the sqlite3 command-line tool, so the file format is checked from
// outside the code that writes it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "storage/commit_transaction.h"
#include "storage_test_support.h"

namespace tessavorin::storage {
namespace {

using namespace testing_support;
using Json = nlohmann::json;

// Runs `sqlite3 -readonly -batch <file> <sql>` without a shell and returns its standard output.
std::string sqlite3_cli(const std::filesystem::path& file, const std::string& sql) {
  int output[2];
  // The marker text matches no expected output, so the caller's comparison fails.
  if (pipe(output) != 0) return "<pipe failed>";
  const pid_t child = fork();
  if (child == 0) {
    // Standard output now refers to the pipe, so both original descriptors can be closed before
    // the tool starts.
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(output[1]);
    // The name comes twice: once to search PATH, once as the tool's own argument 0. The cast
    // matters because a variadic call doesn't turn a bare null constant into a pointer.
    execlp("sqlite3", "sqlite3", "-readonly", "-batch", file.c_str(), sql.c_str(), static_cast<char*>(nullptr));
    // Reached only if the tool couldn't be started. _exit skips the exit handlers and stdio
    // buffers copied from the test process, and 127 fails the status check below.
    _exit(127);
  }
  // While the parent held this end open, the read loop would never see the end of the output.
  close(output[1]);
  std::string text;
  char buffer[4096];
  // Drains the pipe before waiting: with waitpid first, a child whose output filled the pipe would
  // block forever, and so would the parent.
  for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  close(output[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "sqlite3 failed on: " << sql;
  return text;
}

TEST(SqliteCli, SeesTheSchemaTheSettingsAndCanonicalTexts) {
  ScratchDirectory directory;
  const auto path = directory.file("tessavorin.sqlite3");
  {
    // The inner block ends this connection's life before the tool opens the file.
    const Connection connection = open_store(path);
    const auto committed = commit_workspace(
        connection,
        commit_request(commit_json(
            "guest", "c1", 0,
            {{"records", delta_json({{"r1", Json::parse(R"({"z":{"\uFFFD":2,"\ud83d\ude00":1},"b":[1.0,-0],)"
                                                        R"("a":"line\nnext \u0001 \"q\" \u007f"})")}})},
             {"settings", {{"value", nullptr}}},
             {"cursor", {{"value", "k-1"}}}})));
    ASSERT_TRUE(committed.has_value());
  }
  // SQLite keeps the text of each CREATE statement, so even a change of spacing in the schema
  // fails this comparison.
  EXPECT_EQ(sqlite3_cli(path, ".schema"),
            "CREATE TABLE workspaces (\n"
            "    id TEXT PRIMARY KEY NOT NULL,\n"
            "    account_id TEXT,\n"
            "    generation INTEGER NOT NULL CHECK(generation >= 0 AND generation <= 9007199254740991),\n"
            "    settings TEXT,\n"
            "    cursor TEXT\n"
            ");\n"
            "CREATE TABLE workspace_rows (\n"
            "    workspace_id TEXT NOT NULL REFERENCES workspaces(id),\n"
            "    collection TEXT NOT NULL CHECK(collection IN ('records','revisions','outbox','conflicts')),\n"
            "    id TEXT NOT NULL,\n"
            "    value TEXT NOT NULL,\n"
            "    PRIMARY KEY(workspace_id, collection, id)\n"
            ");\n"
            "CREATE TABLE commit_receipts (\n"
            "    workspace_id TEXT NOT NULL REFERENCES workspaces(id),\n"
            "    commit_id TEXT NOT NULL,\n"
            "    payload_hash TEXT NOT NULL,\n"
            "    generation INTEGER NOT NULL CHECK(generation > 0 AND generation <= 9007199254740991),\n"
            "    PRIMARY KEY(workspace_id, commit_id)\n"
            ");\n");
  EXPECT_EQ(sqlite3_cli(path, "PRAGMA user_version"), "1\n");
  // Write-ahead logging is recorded in the database file, which is why a separate process sees it.
  EXPECT_EQ(sqlite3_cli(path, "PRAGMA journal_mode"), "wal\n");
  // The account id was never set and is SQL NULL, while settings set to null are stored as the
  // JSON text null. The cursor is stored bare, without JSON quotes.
  EXPECT_EQ(sqlite3_cli(path, "SELECT id, account_id IS NULL, generation, settings, cursor FROM workspaces"),
            "guest|1|1|null|k-1\n");
  // 1.0 and -0 become 1 and 0, U+0001 stays escaped and U+007F is a raw byte. Names sort by UTF-16
  // code units: the emoji starts with D83D and so precedes FFFD, though its UTF-8 bytes would sort
  // after it.
  EXPECT_EQ(sqlite3_cli(path, "SELECT typeof(value), value FROM workspace_rows"),
            "text|{\"a\":\"line\\nnext \\u0001 \\\"q\\\" \x7f\",\"b\":[1,0],\"z\":{\"\U0001F600\":1,\"\uFFFD\":2}}\n");
  // The pattern matches a text with any character outside lowercase hex, so 0 means the hash has
  // none.
  EXPECT_EQ(sqlite3_cli(path, "SELECT commit_id, length(payload_hash), payload_hash GLOB '*[^0-9a-f]*', generation "
                              "FROM commit_receipts"),
            "c1|64|0|1\n");
}

}  // namespace
}  // namespace tessavorin::storage
