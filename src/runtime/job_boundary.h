// The boundary of a blocking job: a failure that escapes the job (an exception, which inside a
// module means "impossible") ends the job but not the process; the caller receives its own
// failure value instead, as the storage commands answer STORAGE_IO and the platform commands
// PLATFORM_OPERATION_FAILED.
//
// Stateless; thread-safe.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "runtime/blocking_pool.h"

namespace tessavorin::runtime {

// Runs `job` and returns its result, or `on_escape` when a failure escaped it.
template <class Job, class Result = std::invoke_result_t<Job&>>
Result run_at_boundary(Job& job, std::type_identity_t<Result> on_escape) noexcept {
  try {
    return job();
  } catch (...) {
    return on_escape;
  }
}

// Runs `job` on a thread of `pool` within the boundary, then calls `complete` with its result
// (or `on_escape`) on that same thread; a caller that must finish on its own thread re-posts
// from `complete`. `complete` runs exactly once: on the caller's thread, with `on_escape`,
// when the pool could not take the job. `complete` must not throw.
template <class Job, class Complete, class Result = std::invoke_result_t<Job&>>
void spawn_blocking(BlockingPool& pool, Job job, std::type_identity_t<Result> on_escape, Complete complete) {
  struct Pending {
    Job job;
    Result on_escape;
    Complete complete;
  };
  auto pending = std::make_shared<Pending>(Pending{std::move(job), std::move(on_escape), std::move(complete)});
  const bool taken = pool.submit([pending]() mutable {
    pending->complete(run_at_boundary(pending->job, std::move(pending->on_escape)));
  });
  if (!taken) pending->complete(std::move(pending->on_escape));
}

}  // namespace tessavorin::runtime
