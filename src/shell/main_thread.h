// Hands work back to the GTK main thread from any thread.
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "desktop_services/main_loop.h"

namespace tessavorin::shell {

using desktop_services::post_to_main;

// Runs blocking `work` on a thread of its own and hands its result to `done` on the main
// thread; `done` runs exactly once.
template <typename Result>
void run_then_on_main(std::function<Result()> work, std::function<void(Result)> done) {
  std::thread([work = std::move(work), done = std::move(done)]() mutable {
    auto result = std::make_shared<Result>(work());
    post_to_main([done = std::move(done), result]() mutable { done(std::move(*result)); });
  }).detach();
}

}  // namespace tessavorin::shell
