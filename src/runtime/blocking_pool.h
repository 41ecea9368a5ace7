// BlockingPool runs blocking jobs (database transactions, credential-store and notification
// calls) off the main thread. Threads start on demand while more jobs wait than threads are
// idle, up to a maximum; idle threads wait for the next job. Destruction runs every job
// already submitted, then joins the threads.
//
// Thread-safe: submit() may be called from any thread, including from a running job.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/unique_task.h"

namespace tessavorin::runtime {

// Threads of the process-wide pool; beyond this, jobs wait for a free thread.
inline constexpr std::size_t kMaxBlockingThreads = 64;

class BlockingPool {
 public:
  // Precondition: max_threads >= 1.
  explicit BlockingPool(std::size_t max_threads);
  ~BlockingPool();

  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  // Queues `job`; a pool thread runs it. A job must not let an exception escape (wrap it with
  // spawn_blocking, job_boundary.h). Returns false, without keeping the job, only when the
  // pool has no thread and the system refused to start one.
  [[nodiscard]] bool submit(UniqueTask job);

 private:
  void work();

  const std::size_t max_threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<UniqueTask> queue_;      // guarded by mutex_
  std::vector<std::thread> threads_;  // guarded by mutex_
  std::size_t idle_threads_ = 0;      // guarded by mutex_
  bool stopping_ = false;             // guarded by mutex_
};

// The process-wide pool of the commands, created on first use with kMaxBlockingThreads.
BlockingPool& shared_blocking_pool();

}  // namespace tessavorin::runtime
