/*
 * Checks that an exception thrown by a job is turned into a value chosen by the caller.
 * run_at_boundary returns that value in place of the result, while spawn_blocking runs the job on
 * a pool and hands the result or that value to a completion callback.
 */
#include "runtime/job_boundary.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>

namespace tessavorin::runtime {
namespace {

TEST(RunAtBoundary, ReturnsTheResultOrTheCallersValueForAnEscapedFailure) {
  auto succeeds = [] { return std::string("reply"); };
  auto throws_standard = []() -> std::string { throw std::runtime_error("impossible"); };
  // An int is not a std::exception, so this case passes only if everything thrown is caught.
  auto throws_anything = []() -> std::string { throw 42; };
  EXPECT_EQ(run_at_boundary(succeeds, "STORAGE_IO"), "reply");
  EXPECT_EQ(run_at_boundary(throws_standard, "STORAGE_IO"), "STORAGE_IO");
  EXPECT_EQ(run_at_boundary(throws_anything, "PLATFORM_OPERATION_FAILED"), "PLATFORM_OPERATION_FAILED");
}

TEST(SpawnBlocking, CompletesOnThePoolThreadWithTheResultOrTheEscapeValue) {
  BlockingPool pool(2);
  struct Completion {
    std::string result;
    std::thread::id thread;
  };
  // Turns the callback into a blocking call: get() waits until the completion has set the promise,
  // and the thread id recorded there shows where the completion ran.
  auto run = [&pool](auto job) {
    std::promise<Completion> done;
    auto completed = done.get_future();
    spawn_blocking(pool, job, std::string("STORAGE_IO"), [&done](std::string result) {
      done.set_value({std::move(result), std::this_thread::get_id()});
    });
    return completed.get();
  };
  const Completion ok = run([] { return std::string("generation 1"); });
  EXPECT_EQ(ok.result, "generation 1");
  EXPECT_NE(ok.thread, std::this_thread::get_id());
  const Completion failed = run([]() -> std::string { throw std::logic_error("impossible"); });
  EXPECT_EQ(failed.result, "STORAGE_IO");
}

}  // namespace
}  // namespace tessavorin::runtime
