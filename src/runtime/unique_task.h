// UniqueTask is a move-only callable taking no arguments and returning nothing: a job handed
// to the blocking pool, which may own move-only state (a request, a reply callback). Not
// synchronized; it is moved to the thread that runs it.
#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

namespace tessavorin::runtime {

class UniqueTask {
 public:
  UniqueTask() = default;

  template <class F>
    requires std::invocable<F&> && (!std::same_as<std::decay_t<F>, UniqueTask>)
  UniqueTask(F function) : callable_(std::make_unique<Model<F>>(std::move(function))) {}

  explicit operator bool() const { return callable_ != nullptr; }

  // Precondition: the task holds a callable.
  void operator()() { callable_->call(); }

 private:
  struct Callable {
    virtual ~Callable() = default;
    virtual void call() = 0;
  };
  template <class F>
  struct Model final : Callable {
    explicit Model(F f) : function(std::move(f)) {}
    void call() override { function(); }
    F function;
  };

  std::unique_ptr<Callable> callable_;
};

}  // namespace tessavorin::runtime
