// A process killed in the middle of its commits leaves a database that is whole: every commit
// either happened completely or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "storage/commit_transaction.h"
#include "storage/workspace_load.h"
#include "storage/workspace_open.h"
#include "storage_test_support.h"

namespace tessavorin::storage {
namespace {

using namespace testing_support;
using Json = nlohmann::json;

constexpr int kWorkspaces = 3;

// Commits to the workspaces in turn until killed; exits with 1 if a commit fails. Writes one byte
// to `started` once every workspace has a commit, so the parent never kills it before that.
[[noreturn]] void commit_until_killed(const std::filesystem::path& path, int started) {
  auto opened = open_workspace_store(path);
  if (!opened) _exit(1);
  for (std::uint64_t round = 0;; ++round) {
    for (int w = 0; w < kWorkspaces; ++w) {
      const std::string workspace = "w" + std::to_string(w);
      const auto generation = read_workspace_generation(*opened, load_request(workspace));
      if (!generation) _exit(1);
      const std::string id = std::to_string(round);
      auto request = parse_commit_request(commit_json(
          workspace, workspace + "-" + id + "-" + std::to_string(getpid()), generation->generation,
          {{"records", delta_json({{"r" + id, {{"round", round}, {"text", std::string(512, 'x')}}}})},
           {"revisions", delta_json({{"v" + id, round}}, Json::array(), "append")},
           {"outbox", delta_json({{"o" + id, {{"op", "put"}}}}, round > 0 ? Json{"o" + std::to_string(round - 1)} : Json::array())}}));
      if (!request || !commit_workspace(*opened, *request)) _exit(1);
    }
    if (round == 0) {
      const char byte = 1;
      if (write(started, &byte, 1) != 1) _exit(1);
      close(started);
    }
  }
}

TEST(Crash, AKilledWriterLeavesAWholeDatabase) {
  ScratchDirectory directory;
  const auto path = directory.file("tessavorin.sqlite3");
  { open_store(path); }
  for (int attempt = 0; attempt < 4; ++attempt) {
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(started[0]);
      commit_until_killed(path, started[1]);
    }
    close(started[1]);
    char byte = 0;
    const bool first_round_done = read(started[0], &byte, 1) == 1;
    close(started[0]);
    // Killed at varying points of its later commits.
    if (first_round_done) std::this_thread::sleep_for(std::chrono::milliseconds(20 + 40 * attempt));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, exit status " << WEXITSTATUS(status);

    const Connection connection = open_store(path);
    EXPECT_EQ(query_text(connection, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(query_text(connection, "PRAGMA foreign_key_check"), "<no row>");
    std::uint64_t commits = 0;
    for (int w = 0; w < kWorkspaces; ++w) {
      const std::string workspace = "w" + std::to_string(w);
      const auto snapshot = load_workspace(connection, load_request(workspace));
      ASSERT_TRUE(snapshot.has_value());
      const std::string where = " WHERE workspace_id = '" + workspace + "'";
      EXPECT_EQ(static_cast<std::uint64_t>(query_integer(connection, "SELECT count(*) FROM commit_receipts" + where)),
                snapshot->generation);
      EXPECT_EQ(query_text(connection, "SELECT ifnull(max(generation), 0) FROM commit_receipts" + where),
                std::to_string(snapshot->generation));
      // Each commit wrote one record and one revision: none of them half there.
      EXPECT_EQ(snapshot->records.size(), snapshot->revisions.size());
      commits += snapshot->generation;
    }
    EXPECT_GT(commits, 0u) << "the writer was killed before its first commit";
  }
}

}  // namespace
}  // namespace tessavorin::storage
