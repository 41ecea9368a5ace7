// Changes to the program's schedule of reminder toasts.
//
// schedule_reminder_toast adds one toast for a plan item: its XML from
// build_reminder_toast_xml, delivered at the item's fire time, with Id and Tag the item's
// reminder_tag and Group the workspace's toast_group. A text the XML document refuses or a fire
// time that is no RFC 3339 date-time is "INVALID_INPUT"; every other failure
// "PLATFORM_OPERATION_FAILED". On failure nothing was added by this call.
//
// clear_scheduled_toasts removes every scheduled toast of the notifier and then requires the
// schedule to be empty. Delivered notifications stay in the notification centre: the history
// is cleared on its own, by clear_notification_history.
//
// Run on the thread that opened the handle, serialized by the callers.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform_contract/reminder_items.h"
#include "windows_api/toast_notifier.h"

namespace tessavorin::windows_api {

// The delivery time of a fire time: its whole Unix seconds (offset applied, fraction dropped)
// as a DateTime; "INVALID_INPUT" when the text is no RFC 3339 date-time.
PlatformResult<DateTime> delivery_time_of(std::string_view fire_at);

// Makes and loads the toast's XML document and reads its fire time, as scheduling does first,
// without scheduling anything.
PlatformResult<void> check_reminder_toast(NotificationPlatform& platform, std::string_view workspace_id,
                                          std::uint64_t revision, const platform_contract::Item& item);

PlatformResult<void> schedule_reminder_toast(ToastNotifierHandle& handle, std::string_view workspace_id,
                                             std::uint64_t revision, const platform_contract::Item& item);

PlatformResult<void> clear_scheduled_toasts(ToastNotifierHandle& handle);

// Removes every delivered notification of the program from the notification centre.
PlatformResult<void> clear_notification_history(NotificationPlatform& platform);

}  // namespace tessavorin::windows_api
