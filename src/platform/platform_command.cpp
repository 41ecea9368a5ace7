/*
 * Runs a platform command in two steps: the gate normalizes or refuses the request on the calling
 * thread, then one job routes the result by name to a handler. One overload runs the job in place
 * and returns its answer; the other gives it to the pool and answers through the callback. Both
 * pass along the same failure reply for a job that yields no answer.
 */
#include "platform/platform_command.h"

#include <utility>

#include "platform_contract/platform_request_gate.h"
#include "runtime/job_boundary.h"

namespace tessavorin::platform {

using platform_contract::PlatformError;

PlatformOutcome blocking_platform_call(const PlatformHandlers& handlers, std::string_view name,
                                       nlohmann::json&& normalized_request) {
  if (name.starts_with("session_")) {
    return handlers.session_vault->handle_session_command(name, std::move(normalized_request));
  }
  return handlers.windows_product->handle_windows_product_command(name, std::move(normalized_request));
}

PlatformOutcome run_platform_command(const PlatformHandlers& handlers, std::string_view name, nlohmann::json&& request,
                                     std::int64_t now) {
  auto normalized = platform_contract::parse_platform_request(name, std::move(request), now);
  if (!normalized) return platform_contract::fail(normalized.error());
  // Capturing by reference is enough here, since the job ends before this function returns.
  auto job = [&]() -> PlatformOutcome { return blocking_platform_call(handlers, name, std::move(*normalized)); };
  return runtime::run_at_boundary(job, platform_contract::fail(PlatformError::platform_operation_failed()));
}

void run_platform_command(PlatformHandlers handlers, runtime::BlockingPool& pool, std::string name,
                          nlohmann::json&& request, std::int64_t now, PlatformCompletion complete) {
  auto normalized = platform_contract::parse_platform_request(name, std::move(request), now);
  if (!normalized) {
    complete(platform_contract::fail(normalized.error()));
    return;
  }
  // The job may outlive this call, so it owns the handlers, name and request. It moves the request
  // out, so it can run only once.
  auto job = [handlers = std::move(handlers), name = std::move(name),
              normalized_request = std::move(*normalized)]() mutable -> PlatformOutcome {
    return blocking_platform_call(handlers, name, std::move(normalized_request));
  };
  runtime::spawn_blocking(pool, std::move(job), platform_contract::fail(PlatformError::platform_operation_failed()),
                          std::move(complete));
}

}  // namespace tessavorin::platform
