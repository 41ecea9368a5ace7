/*
 * Runs the blocking storage jobs against one WorkspaceStore, whose lock guards the connection. An
 * exception that escapes while the lock is held poisons the store, and later jobs then answer with
 * storage_io; an ordinary error result does not poison it.
 */
#include "storage/workspace_store.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/job_boundary.h"
#include "storage_test_support.h"

namespace tessavorin::storage {
namespace {

using namespace testing_support;

TEST(WorkspaceStore, AFailedJobPoisonsTheLockAndEveryLaterJobAnswersStorageIo) {
  ScratchDirectory directory;
  WorkspaceStore store(open_store(directory.file("tessavorin.sqlite3")));
  // Brings the workspace to generation 1, the value the last check compares against.
  ASSERT_TRUE(blocking_storage_commit(store, commit_request(commit_json("guest", "c1", 0))).has_value());

  // A job that stops with a fatal error while holding the lock; its boundary answers for it.
  auto failing_job = [&store]() -> StorageResult<CommitResult> {
    auto connection = store.lock();
    throw std::logic_error("impossible");
  };
  // The second argument is the answer given in place of the exception.
  const auto answered = runtime::run_at_boundary(failing_job, fail(StorageError::storage_io()));
  EXPECT_EQ(answered.error(), StorageError::storage_io());
  ASSERT_TRUE(store.poisoned());

  EXPECT_EQ(blocking_storage_load(store, load_request("guest")).error(), StorageError::storage_io());
  EXPECT_EQ(blocking_storage_generation(store, load_request("guest")).error(), StorageError::storage_io());
  // Expected generation 1 is the current one and c2 is a new commit id, so the poisoned lock is
  // what refuses this commit.
  EXPECT_EQ(blocking_storage_commit(store, commit_request(commit_json("guest", "c2", 1))).error(),
            StorageError::storage_io());
  // Nothing reached the database.
  EXPECT_EQ(query_integer(*store.lock(), "SELECT generation FROM workspaces"), 1);
}

TEST(WorkspaceStore, JobsRunTheOperationsUnderTheLock) {
  ScratchDirectory directory;
  WorkspaceStore store(open_store(directory.file("tessavorin.sqlite3")));
  EXPECT_EQ(blocking_storage_commit(store, commit_request(commit_json("guest", "c1", 0)))->generation, 1u);
  EXPECT_EQ(blocking_storage_generation(store, load_request("guest"))->generation, 1u);
  EXPECT_EQ(blocking_storage_load(store, load_request("guest"))->generation, 1u);
  EXPECT_EQ(blocking_storage_load(store, LoadRequest{2, "guest"}).error(), StorageError::schema_unsupported());
  EXPECT_FALSE(store.poisoned());
}

}  // namespace
}  // namespace tessavorin::storage
