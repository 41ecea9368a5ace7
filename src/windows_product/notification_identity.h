// The notification identity of the program: the link in the Programs folder that declares the
// application id "com.tessavorin.app" and the toast activator, the "tessavorin-reminder" URL
// protocol whose open command starts the executable with "--reminder-url" and the URL, and
// the record of which executable registered. Registered means every entry is present and
// names the running executable, compared exactly.
//
// Registration and removal refuse while any present entry belongs to another executable that
// still exists; an entry naming an executable that no longer exists ("no such file") is stale
// and is replaced or removed. Registration checks everything before its first write. Every
// failure is "PLATFORM_OPERATION_FAILED".
//
// Run on one thread, the main thread of a short-lived process or a pool thread under the
// reminder state lock.
#pragma once

#include <string>
#include <string_view>

#include "platform_fields/platform_error.h"
#include "windows_api/identity_platform.h"
#include "windows_api/toast_notifier.h"

namespace tessavorin::windows_product {

using platform_contract::PlatformResult;

inline constexpr std::string_view kIdentityKey = "Software\\Tessavorin\\NotificationIdentity";
inline constexpr std::string_view kIdentityValue = "Executable";
inline constexpr std::string_view kProtocolKey = "Software\\Classes\\tessavorin-reminder";
inline constexpr std::string_view kCommandKey = "Software\\Classes\\tessavorin-reminder\\shell\\open\\command";
inline constexpr std::string_view kProtocolDescription = "URL:Tessavorin reminder";
inline constexpr std::string_view kToastActivatorClassId = "{5B0C9E1A-7F3D-4C2B-A8E6-1D9F4A7C3E52}";
// The longest executable path whose open command still fits the registry read buffer.
inline constexpr std::size_t kMaxExecutablePathUtf16Units = 4073;

// "\"" P "\" --reminder-url \"%1\"".
std::string open_command_text(std::string_view executable_path);

// What the notification layer needs to clear the program's toasts during a removal.
struct NotifierAccess {
  windows_api::NotificationPlatform* platform = nullptr;
  const windows_api::PreciseClock* clock = nullptr;
  windows_api::FirstUseToastState* first_use = nullptr;
};

PlatformResult<bool> notification_identity_registered(windows_api::IdentityPlatform& identity);
PlatformResult<void> register_notification_identity(windows_api::IdentityPlatform& identity);
PlatformResult<void> unregister_notification_identity(windows_api::IdentityPlatform& identity, NotifierAccess notifier);

// The command-line options on this machine's facilities for the program's data directory
// (machine_reminders.h): true on success.
bool register_notification_identity();
bool unregister_notification_identity();

}  // namespace tessavorin::windows_product
