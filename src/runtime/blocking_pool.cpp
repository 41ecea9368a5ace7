#include "runtime/blocking_pool.h"

#include <system_error>
#include <utility>

namespace tessavorin::runtime {

BlockingPool::BlockingPool(std::size_t max_threads) : max_threads_(max_threads) {}

BlockingPool::~BlockingPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // No thread starts once stopping_ is set, so threads_ no longer changes.
  for (std::thread& thread : threads_) thread.join();
}

bool BlockingPool::submit(UniqueTask job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
    // While stopping, the running threads drain the queue before they end.
    if (!stopping_ && queue_.size() > idle_threads_ && threads_.size() < max_threads_) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        // The job waits for a running thread; with none, nobody would ever run it.
        if (threads_.empty()) {
          queue_.pop_back();
          return false;
        }
      }
    }
  }
  wake_.notify_one();
  return true;
}

void BlockingPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_threads_;
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --idle_threads_;
    if (queue_.empty()) return;  // stopping, and every job has run
    UniqueTask job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}

BlockingPool& shared_blocking_pool() {
  static BlockingPool pool(kMaxBlockingThreads);
  return pool;
}

}  // namespace tessavorin::runtime
