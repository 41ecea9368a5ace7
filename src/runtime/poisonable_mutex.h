// PoisonableMutex<T> owns a value and the mutex that guards it; the value is reached only
// through the Guard of a lock. When a holder fails in the middle of its work (an exception
// unwinds through the guard, or the holder calls mark_poisoned()) the value may be left half
// changed, so the mutex is marked poisoned for the rest of its life. A poisoned mutex still
// locks; each holder checks poisoned() and refuses to use the value (the workspace store
// answers STORAGE_IO).
//
// Thread-safe. A Guard belongs to the thread that locked.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

namespace tessavorin::runtime {

template <class T>
class PoisonableMutex {
 public:
  explicit PoisonableMutex(T value) : value_(std::move(value)) {}

  PoisonableMutex(const PoisonableMutex&) = delete;
  PoisonableMutex& operator=(const PoisonableMutex&) = delete;

  class Guard {
   public:
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() {
      // More exceptions in flight than when the lock was taken: the holder is failing.
      if (std::uncaught_exceptions() > exceptions_at_lock_) mark_poisoned();
    }

    bool poisoned() const { return owner_.poisoned(); }
    void mark_poisoned() { owner_.poisoned_.store(true); }

    T& operator*() { return owner_.value_; }
    T* operator->() { return &owner_.value_; }

   private:
    friend class PoisonableMutex;
    explicit Guard(PoisonableMutex& owner)
        : owner_(owner), lock_(owner.mutex_), exceptions_at_lock_(std::uncaught_exceptions()) {}

    PoisonableMutex& owner_;
    std::unique_lock<std::mutex> lock_;
    const int exceptions_at_lock_;
  };

  // Waits for the lock. The guard releases it when destroyed.
  Guard lock() { return Guard(*this); }

  bool poisoned() const { return poisoned_.load(); }

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};  // never cleared
  T value_;                            // guarded by mutex_
};

}  // namespace tessavorin::runtime
