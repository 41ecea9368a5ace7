/*
 * Checks a thread pool by what is left after it is gone. Each test keeps its counters outside an
 * inner scope and creates the pool inside it, so the closing brace waits for the jobs and the
 * checks after it need no other synchronization. The declaration order matters, because jobs hold
 * references to those counters.
 */
#include "runtime/blocking_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <vector>

namespace tessavorin::runtime {
namespace {

TEST(BlockingPool, RunsEverySubmittedJobBeforeItIsDestroyed) {
  std::atomic<int> ran{0};
  {
    BlockingPool pool(4);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(pool.submit([&ran] { ++ran; }));
  }
  EXPECT_EQ(ran.load(), 1000);
}

TEST(BlockingPool, RunsBlockingJobsSideBySide) {
  // Each job waits for all the others: this finishes only if all run at the same time.
  constexpr int kJobs = 8;
  // With only 7 jobs running at once the count would stay at 1, and the test would hang instead of
  // failing.
  std::latch all_started(kJobs);
  std::atomic<int> finished{0};
  {
    BlockingPool pool(kJobs);
    for (int i = 0; i < kJobs; ++i) {
      ASSERT_TRUE(pool.submit([&] {
        all_started.arrive_and_wait();
        ++finished;
      }));
    }
  }
  EXPECT_EQ(finished.load(), kJobs);
}

TEST(BlockingPool, OneThreadRunsJobsInOrderOffTheCallersThread) {
  std::vector<int> order;
  std::mutex order_mutex;
  const auto caller = std::this_thread::get_id();
  std::atomic<bool> ran_on_caller{false};
  {
    BlockingPool pool(1);
    for (int i = 0; i < 50; ++i) {
      ASSERT_TRUE(pool.submit([&, i] {
        // Noted in a flag and checked at the end, on the test's own thread.
        if (std::this_thread::get_id() == caller) ran_on_caller = true;
        std::lock_guard lock(order_mutex);
        order.push_back(i);
      }));
    }
  }
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  EXPECT_FALSE(ran_on_caller.load());
}

TEST(BlockingPool, TakesJobsSubmittedFromJobsAndMoveOnlyState) {
  std::atomic<int> value{0};
  {
    BlockingPool pool(2);
    auto owned = std::make_unique<int>(41);
    // The unique_ptr makes this job impossible to copy, so submit has to move it. The second job
    // may be submitted while the destructor is already waiting, and it must still run for 42 to
    // appear.
    ASSERT_TRUE(pool.submit([&pool, &value, owned = std::move(owned)] {
      const int next = *owned + 1;
      (void)pool.submit([&value, next] { value = next; });
    }));
  }
  EXPECT_EQ(value.load(), 42);
}

}  // namespace
}  // namespace tessavorin::runtime
