/*
 * Gives fixed answers that depend at most on the command name; the request is not looked at.
 * Session commands fail outright. Among the reminder commands, the status and permission questions
 * succeed with a reply that says "unavailable", while other names get an error. The factory pairs
 * both handlers in the form the command runner takes.
 */
#include "platform/unavailable_handlers.h"

namespace tessavorin::platform {

using platform_contract::fail;
using platform_contract::PlatformError;

PlatformOutcome UnavailableSessionVault::handle_session_command(std::string_view, nlohmann::json&&) const {
  return fail(PlatformError::platform_operation_failed());
}

PlatformOutcome UnavailableWindowsProduct::handle_windows_product_command(std::string_view name,
                                                                          nlohmann::json&&) const {
  if (name == "reminders_status") {
    // No journal was ever written, since no plan can be reconciled here: its current plan is empty.
    return nlohmann::json{{"activeWorkspaceId", nullptr}, {"background", "unavailable"},
                          {"missedCount", 0u},           {"pendingIds", nlohmann::json::array()},
                          {"permission", "unavailable"}, {"revision", 0u},
                          {"timing", "unavailable"}};
  }
  if (name == "native_request_notification_permission") return nlohmann::json{{"permission", "unavailable"}};
  // "reminders_reconcile" and "reminders_cancel" end here, with an error that a caller cannot take
  // for work done.
  return fail(PlatformError::platform_unavailable());
}

PlatformHandlers unavailable_platform_handlers() {
  return {std::make_shared<const UnavailableSessionVault>(), std::make_shared<const UnavailableWindowsProduct>()};
}

}  // namespace tessavorin::platform
