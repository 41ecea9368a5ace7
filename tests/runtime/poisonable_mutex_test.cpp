/*
 * Checks a mutex that owns its value and hands it out through a guard. A guard destroyed by an
 * exception thrown while it was held poisons the mutex; later locks still succeed and report the
 * state, and nothing here clears it.
 */
#include "runtime/poisonable_mutex.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace tessavorin::runtime {
namespace {

TEST(PoisonableMutex, GuardsItsValueAcrossThreads) {
  PoisonableMutex<long> counter(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&counter] {
      // The temporary guard lives to the end of the statement, so read, increment and write are
      // one locked step: 8 threads x 10000 gives 80000.
      for (int i = 0; i < 10000; ++i) ++*counter.lock();
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(*counter.lock(), 80000);
  EXPECT_FALSE(counter.poisoned());
}

TEST(PoisonableMutex, AFailureWhileHoldingTheLockPoisonsItForGood) {
  PoisonableMutex<int> value(1);
  try {
    auto guard = value.lock();
    *guard = 2;
    // Unwinding destroys guard before the handler is entered, so the mutex is already poisoned and
    // unlocked below. The 2 stays, as nothing is rolled back.
    throw std::runtime_error("impossible");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(value.poisoned());
  auto guard = value.lock();  // still locks, and says so
  EXPECT_TRUE(guard.poisoned());
  EXPECT_EQ(*guard, 2);
}

TEST(PoisonableMutex, MarkPoisonedIsPermanent) {
  PoisonableMutex<int> value(0);
  value.lock().mark_poisoned();
  { auto guard = value.lock(); }
  // The clean lock and unlock just above must not have removed the mark.
  EXPECT_TRUE(value.poisoned());
}

// Locks and unlocks inside a destructor that runs while another exception unwinds: that
// holder did not fail, so nothing is poisoned.
struct LocksDuringUnwinding {
  PoisonableMutex<int>& value;
  // The exception is already in flight when this guard is made, so a guard that only asked whether
  // any exception is active would poison the mutex wrongly.
  ~LocksDuringUnwinding() { *value.lock() += 1; }
};

TEST(PoisonableMutex, AHolderThatSucceedsDuringAnotherUnwindingLeavesItHealthy) {
  PoisonableMutex<int> value(0);
  try {
    LocksDuringUnwinding locker{value};
    throw std::runtime_error("elsewhere");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(value.poisoned());
  // The 1 shows that the destructor really took the lock during unwinding.
  EXPECT_EQ(*value.lock(), 1);
}

}  // namespace
}  // namespace tessavorin::runtime
