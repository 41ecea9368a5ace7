/*
 * Turns each store call into a job on a queue that one detached thread drains, while the caller
 * waits with a timeout on a state made for that call. The worker's lock guards the queue and the
 * stop flag; the call's lock guards the result and the abandoned flag; neither is held while the
 * wrapped store runs. Thread and jobs own what they use through shared pointers, so the caller or
 * the wrapper can go away in mid-call.
 */
#include "windows_api/time_limited_credential_store.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace tessavorin::windows_api {

struct TimeLimitedCredentialStore::Worker {
  explicit Worker(std::shared_ptr<CredentialStore> store) : inner(std::move(store)) {}

  std::shared_ptr<CredentialStore> inner;
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  bool stopping = false;

  static void run(std::shared_ptr<Worker> self) {
    std::unique_lock guard(self->lock);
    while (true) {
      self->wake.wait(guard, [&] { return self->stopping || !self->jobs.empty(); });
      // Tested before the queue is looked at, so jobs still waiting when the wrapper is destroyed
      // are not run.
      if (self->stopping) return;
      auto job = std::move(self->jobs.front());
      self->jobs.pop_front();
      // Without the unlock, a blocked store would also block callers that want to queue a job and
      // the destructor that sets the stop flag.
      guard.unlock();
      job();
      guard.lock();
    }
  }
};

namespace {

// One call's state, shared by its caller and the worker.
template <class T>
struct Call {
  std::mutex lock;
  std::condition_variable done;
  // Set by the caller when its wait runs out; the job reads it before starting, to skip the work,
  // and after finishing, to drop the answer.
  bool abandoned = false;
  std::optional<CredentialResult<T>> result;
};

template <class T>
CredentialResult<T> run_limited(TimeLimitedCredentialStore::Worker& worker, std::chrono::milliseconds limit,
                                std::function<CredentialResult<T>(CredentialStore&)> operation) {
  auto call = std::make_shared<Call<T>>();
  auto job = [call, operation = std::move(operation), inner = worker.inner] {
    {
      // Held only for this check: the caller needs the same lock to return from its timed wait, so
      // keeping it through the operation would defeat the limit.
      std::lock_guard guard(call->lock);
      if (call->abandoned) return;
    }
    CredentialResult<T> answer = base::unexpected(CredentialError::Failed);
    try {
      answer = operation(*inner);
    } catch (...) {
      // Answered as the store's failure; nothing may escape the worker.
    }
    std::lock_guard guard(call->lock);
    if (!call->abandoned) call->result.emplace(std::move(answer));
    call->done.notify_all();
  };
  {
    std::lock_guard guard(worker.lock);
    worker.jobs.push_back(std::move(job));
  }
  worker.wake.notify_one();

  std::unique_lock guard(call->lock);
  // The limit also covers time spent in the queue: with 100 ms and an earlier job that keeps the
  // worker busy for 80 ms, 20 ms remain for this one. The predicate is tested once more at the
  // timeout, so a result already stored by then is still returned.
  if (!call->done.wait_for(guard, limit, [&] { return call->result.has_value(); })) {
    call->abandoned = true;
    return base::unexpected(CredentialError::Failed);
  }
  return std::move(*call->result);
}

}  // namespace

TimeLimitedCredentialStore::TimeLimitedCredentialStore(std::shared_ptr<CredentialStore> inner,
                                                       std::chrono::milliseconds limit)
    : worker_(std::make_shared<Worker>(std::move(inner))), limit_(limit) {
  // Detached, because joining in the destructor could wait without end on a blocked call.
  std::thread(Worker::run, worker_).detach();
}

TimeLimitedCredentialStore::~TimeLimitedCredentialStore() {
  {
    std::lock_guard guard(worker_->lock);
    worker_->stopping = true;
  }
  worker_->wake.notify_all();
}

CredentialResult<void> TimeLimitedCredentialStore::do_write(std::string_view target,
                                                            std::span<const std::uint8_t> blob) {
  // The caller may give up and release its buffer while the call still runs: the call works
  // on copies.
  auto bytes = std::make_shared<SecretBytes>(blob);
  return run_limited<void>(*worker_, limit_, [target = std::string(target), bytes](CredentialStore& store) {
    return store.write_credential(target, bytes->bytes());
  });
}

CredentialResult<SecretBytes> TimeLimitedCredentialStore::do_read(std::string_view target) {
  return run_limited<SecretBytes>(*worker_, limit_, [target = std::string(target)](CredentialStore& store) {
    return store.read_credential(target);
  });
}

CredentialResult<void> TimeLimitedCredentialStore::do_delete(std::string_view target) {
  return run_limited<void>(*worker_, limit_, [target = std::string(target)](CredentialStore& store) {
    return store.delete_credential(target);
  });
}

}  // namespace tessavorin::windows_api
