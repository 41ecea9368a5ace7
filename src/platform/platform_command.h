// The runner of the seven handler-backed platform commands ("session_read", "session_write",
// "session_delete", "reminders_status", "reminders_reconcile", "reminders_cancel",
// "native_request_notification_permission"): the platform request gate, then one blocking job
// that routes the normalized request to its handler.
//
// Thread-safe: any number of commands may run at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/platform_handlers.h"
#include "runtime/blocking_pool.h"

namespace tessavorin::platform {

// Receives a command's answer exactly once: the handler's reply value or a PlatformError.
// Must not throw.
using PlatformCompletion = std::function<void(PlatformOutcome)>;

// The routing job: a name that begins with "session_" goes to the session vault, every other
// name to the Windows product handler; the handler's answer is returned unchanged.
// Precondition: both handlers are set.
PlatformOutcome blocking_platform_call(const PlatformHandlers& handlers, std::string_view name,
                                       nlohmann::json&& normalized_request);

// Passes `request` (taken over) through the gate with `now` (whole Unix seconds, read once by
// the caller with current_unix_seconds()). A refusal completes at once on the calling thread
// and nothing runs. Otherwise blocking_platform_call runs on `pool` and completes on that pool
// thread; a job that ends without an answer (a failure escaped it, or the pool could not take
// it) completes with "PLATFORM_OPERATION_FAILED".
void run_platform_command(PlatformHandlers handlers, runtime::BlockingPool& pool, std::string name,
                          nlohmann::json&& request, std::int64_t now, PlatformCompletion complete);

// The same for a caller that already runs on a blocking-pool thread: the gate, then
// blocking_platform_call on this thread within the job boundary, answered when it returns.
PlatformOutcome run_platform_command(const PlatformHandlers& handlers, std::string_view name, nlohmann::json&& request,
                                     std::int64_t now);

}  // namespace tessavorin::platform
