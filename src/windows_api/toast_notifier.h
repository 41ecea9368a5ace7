// The toast notifier of the program's notification identity and the queries on it.
//
// open_toast_notifier enters the multithreaded apartment on the calling thread and opens the
// notifier of "com.tessavorin.app". The first open of a process that gets through it also
// shows a silent first-use toast (popup suppressed, expiring 15 s later) and removes it from
// the history again; until one open has done so, every open tries again.
//
// A ToastNotifierHandle lives for one command, on the thread that opened it; destroying it
// releases the notifier and then leaves the apartment when the open entered it. Every failure
// here is "PLATFORM_OPERATION_FAILED".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform_contract/reminder_items.h"
#include "platform_fields/platform_error.h"
#include "windows_api/notification_platform.h"

namespace tessavorin::windows_api {

using platform_contract::PlatformResult;

inline constexpr std::string_view kApplicationId = "com.tessavorin.app";
inline constexpr std::string_view kFirstUseToastXml =
    "<toast activationType=\"protocol\" launch=\"tessavorin-reminder://open\"><visual><binding "
    "template=\"ToastGeneric\"><text>Tessavorin</text></binding></visual><audio silent=\"true\"/></toast>";
inline constexpr std::string_view kFirstUseToastTag = "tessavorin-init";
inline constexpr std::string_view kFirstUseToastGroup = "system";
inline constexpr std::int64_t kFirstUseToastLifetimeSeconds = 15;

// Whether this process has shown its first-use toast. Set once, never cleared.
struct FirstUseToastState {
  bool shown = false;
};

// The process's own state; the callers' serialization protects it.
FirstUseToastState& process_first_use_toast_state();

class ToastNotifierHandle {
 public:
  ToastNotifierHandle(NotificationPlatform& platform, std::unique_ptr<ToastNotifier> notifier, bool apartment_entered)
      : platform_(&platform), notifier_(std::move(notifier)), apartment_entered_(apartment_entered) {}
  ToastNotifierHandle(ToastNotifierHandle&& other) noexcept;
  ToastNotifierHandle& operator=(ToastNotifierHandle&&) = delete;
  ~ToastNotifierHandle();

  NotificationPlatform& platform() const { return *platform_; }
  ToastNotifier& notifier() const { return *notifier_; }
  bool apartment_entered() const { return apartment_entered_; }

 private:
  NotificationPlatform* platform_;
  std::unique_ptr<ToastNotifier> notifier_;
  bool apartment_entered_;
};

PlatformResult<ToastNotifierHandle> open_toast_notifier(NotificationPlatform& platform, const PreciseClock& clock,
                                                        FirstUseToastState& first_use);

// True only when the notifier's setting is Enabled.
PlatformResult<bool> notifications_enabled(ToastNotifierHandle& handle);

// The Id of every scheduled toast, in the platform's order. A failing step of the walk ends the
// list early without an error; an Id that cannot be read fails the whole query.
PlatformResult<std::vector<std::string>> list_scheduled_toast_ids(ToastNotifierHandle& handle);

// The ids of `items` (plan order) whose reminder_tag is among `scheduled_ids`, compared byte
// for byte; empty when not enabled or without a workspace.
std::vector<std::string> collect_pending_ids(const std::vector<platform_contract::Item>& items,
                                             const std::optional<std::string>& workspace_id, bool enabled,
                                             const std::vector<std::string>& scheduled_ids);

// Removes one notification of the program, named by tag and group, from `history`.
PlatformResult<void> remove_history_toast(std::string_view tag, std::string_view group,
                                          std::unique_ptr<ToastHistory> history);

// Makes the changes made through the handle durable before the caller records them as done.
PlatformResult<void> commit_toast_changes(ToastNotifierHandle& handle);

}  // namespace tessavorin::windows_api
