// Several connections on one file, as several processes (or a second program window) would
// have them.
#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <thread>

#include "storage/commit_transaction.h"
#include "storage/workspace_load.h"
#include "storage/workspace_store.h"
#include "storage_test_support.h"

namespace tessavorin::storage {
namespace {

using namespace testing_support;
using Json = nlohmann::json;

TEST(Concurrency, OfTwoWritersWithTheSameExpectedGenerationExactlyOneWins) {
  ScratchDirectory directory;
  const auto path = directory.file("tessavorin.sqlite3");
  // Each store has its own connection, so the two writers meet in the database file and not in a
  // shared object.
  WorkspaceStore first(open_store(path));
  WorkspaceStore second(open_store(path));
  for (std::uint64_t generation = 0; generation < 20; ++generation) {
    std::latch start(2);
    // Both slots start as errors, so a writer that never stored its result can't pass for a
    // winner.
    StorageResult<CommitResult> results[2] = {fail(StorageError::storage_io()), fail(StorageError::storage_io())};
    auto writer = [&](int index, WorkspaceStore& store) {
      // The two requests differ in commit id and row value but expect the same generation. They
      // are built before the latch so that parsing doesn't spread the two commits apart.
      const CommitRequest request =
          commit_request(commit_json("guest", "c" + std::to_string(generation) + "-" + std::to_string(index),
                                     generation, {{"records", delta_json({{"r", index}})}}));
      start.arrive_and_wait();
      // Each thread writes its own slot, and the slots are read after both joins, so no lock is
      // needed.
      results[index] = blocking_storage_commit(store, request);
    };
    std::thread a(writer, 0, std::ref(first));
    std::thread b(writer, 1, std::ref(second));
    a.join();
    b.join();
    // If both failed this picks 1 and the next check fails; if both succeeded it picks 0 and the
    // check on the loser fails.
    const int winner = results[0].has_value() ? 0 : 1;
    ASSERT_TRUE(results[winner].has_value()) << "round " << generation;
    EXPECT_EQ(results[winner]->generation, generation + 1);
    ASSERT_FALSE(results[1 - winner].has_value()) << "round " << generation;
    // The conflict carries the generation the winner reached: in round 0 both expect 0, the winner
    // makes 1 and the loser is told 1.
    EXPECT_EQ(results[1 - winner].error(), StorageError::cas_conflict(generation + 1));
  }
  EXPECT_EQ(blocking_storage_generation(first, load_request("guest"))->generation, 20u);
}

TEST(Concurrency, AHeldWriteLockGivesStorageBusyAfterTheTimeoutWhileReadsGoOn) {
  ScratchDirectory directory;
  const auto path = directory.file("tessavorin.sqlite3");
  const Connection store = open_store(path);
  const auto setup = commit_workspace(store, commit_request(commit_json("guest", "c1", 0, {{"records", delta_json({{"r", 1}})}})));
  ASSERT_TRUE(setup.has_value());

  const Connection other = open_store(path);
  // An immediate transaction takes SQLite's write lock at its start, before any write is made.
  auto held = Transaction::begin(other, Transaction::Kind::Immediate);
  ASSERT_TRUE(held.has_value());

  // Reads proceed beside the writer (write-ahead log) and invalid requests never wait.
  EXPECT_EQ(load_workspace(store, load_request("guest"))->records.size(), 1u);
  EXPECT_EQ(read_workspace_generation(store, load_request("guest"))->generation, 1u);
  EXPECT_EQ(commit_workspace(store, commit_request(commit_json("a/b", "c2", 1))).error(), StorageError::invalid_input());

  const auto started = std::chrono::steady_clock::now();
  const auto busy = commit_workspace(store, commit_request(commit_json("guest", "c2", 1)));
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(busy.has_value());
  EXPECT_EQ(busy.error(), StorageError::storage_busy());
  // A lower bound shows that the commit waited for the lock instead of giving up at once. There is
  // no upper bound, so a slow machine doesn't fail the test.
  EXPECT_GE(waited, std::chrono::milliseconds(1900));

  ASSERT_TRUE(held->commit().has_value());
  // The refused commit left nothing behind: the same commit id with expected generation 1 now
  // succeeds and makes 2.
  EXPECT_EQ(commit_workspace(store, commit_request(commit_json("guest", "c2", 1)))->generation, 2u);
}

}  // namespace
}  // namespace tessavorin::storage
