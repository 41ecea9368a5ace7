// The handler of the four reminder commands ("reminders_status", "reminders_reconcile",
// "reminders_cancel", "native_request_notification_permission").
//
// Each call holds the reminder state lock for its whole run (a poisoned lock answers
// "PLATFORM_OPERATION_FAILED" before anything is opened), opens the reminder journal, then asks
// whether the notification identity is registered. Without it, "reminders_status" answers the
// stored plan with "unavailable" permission, timing and background, the permission command
// answers "unavailable" and every other command "PLATFORM_UNAVAILABLE". With it, the call
// opens the toast notifier, reads the clock once and runs the reconcile engine. Requests are
// tested in a fixed order: name and identity, "workspaceId", "expectedRevision", then "items" or
// "ids". Replies are JSON objects (members in byte order of their names).
//
// Thread-safe: calls on several pool threads run one after another under the state lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/platform_handlers.h"
#include "windows_api/notification_platform.h"
#include "windows_api/toast_notifier.h"
#include "windows_product/reminder_state.h"

namespace tessavorin::windows_product {

using platform_contract::PlatformResult;

// What the handler reaches beyond its request.
struct ReminderServices {
  std::shared_ptr<State> state;
  // The notification platform of one command.
  std::function<std::unique_ptr<windows_api::NotificationPlatform>()> notification_platform;
  std::shared_ptr<const windows_api::PreciseClock> precise_clock;
  windows_api::FirstUseToastState* first_use = nullptr;  // guarded by the state lock
  // Whether the notification identity belongs to this executable.
  std::function<PlatformResult<bool>()> identity_registered;
  // The command's clock: whole Unix seconds, 0 before 1970.
  std::function<std::int64_t()> now;
  // Runs (when set) after a status, reconcile or cancel call that opened the notifier, once the
  // notifier is released and its changes are made; still under the state lock.
  std::function<void()> queue_changed;
};

class ReminderCommandHandler final : public platform::WindowsProductCommandHandler {
 public:
  explicit ReminderCommandHandler(ReminderServices services) : services_(std::move(services)) {}
  platform::PlatformOutcome handle_windows_product_command(std::string_view name,
                                                           nlohmann::json&& request) const override;

 private:
  ReminderServices services_;
};

}  // namespace tessavorin::windows_product
