// Handlers for a program whose session vault or native reminders are not available. They
// answer as the real handlers answer without their facility, never with a fake success:
// - the session commands: "PLATFORM_OPERATION_FAILED";
// - the reminder commands: as without a registered notification identity: "reminders_status"
//   reports an empty journal (revision 0, no active workspace, no missed reminder) with
//   permission, timing and background "unavailable" and no pending ids;
//   "native_request_notification_permission" answers {"permission":"unavailable"}; every other
//   name "PLATFORM_UNAVAILABLE".
//
// Stateless; thread-safe.
#pragma once

#include "platform/platform_handlers.h"

namespace tessavorin::platform {

class UnavailableSessionVault final : public SessionCommandHandler {
 public:
  PlatformOutcome handle_session_command(std::string_view name, nlohmann::json&& request) const override;
};

class UnavailableWindowsProduct final : public WindowsProductCommandHandler {
 public:
  PlatformOutcome handle_windows_product_command(std::string_view name, nlohmann::json&& request) const override;
};

// Both handlers unavailable.
PlatformHandlers unavailable_platform_handlers();

}  // namespace tessavorin::platform
