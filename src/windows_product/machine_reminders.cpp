/*
 * Builds the file-backed platform objects for a data directory and hands them to the registration,
 * removal and command code. Registration and removal create their objects for a single call, while
 * the command handler gets factories that build new ones on demand. Both treat the agent's
 * autostart entry as a second step, taken once the identity step has succeeded.
 */
#include "windows_product/machine_reminders.h"

#include <cstdlib>

#include "windows_api/file_identity.h"
#include "windows_api/file_notifications.h"
#include "windows_product/notification_identity.h"
#include "windows_product/reminder_agent_files.h"
#include "windows_product/reminder_command_handler.h"

namespace tessavorin::windows_product {
namespace {

windows_api::FileIdentityPlatform identity_platform(const std::filesystem::path& data_directory,
                                                    std::optional<std::string> executable) {
  // Only the notification folder follows `data_directory`. The desktop entry goes to the user's
  // applications folder, which different data directories therefore share.
  return windows_api::FileIdentityPlatform(notification_folder(data_directory), user_data_directory() / "applications",
                                           std::move(executable));
}

}  // namespace

std::filesystem::path user_data_directory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value such as "data" is passed over just like an unset variable, and HOME decides.
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/") / ".local" / "share";
}

std::filesystem::path application_data_directory() { return user_data_directory() / "com.tessavorin.app"; }

bool register_notification_identity(const std::filesystem::path& data_directory, std::optional<std::string> executable) {
  // `executable` is copied because reminder_agent_path needs it again below.
  auto identity = identity_platform(data_directory, executable);
  // The argument's type selects the overload that returns a PlatformResult. After this line, a
  // false answer means that the identity is registered and only the autostart entry failed.
  if (!register_notification_identity(identity)) return false;
  // The delivery agent starts at every login from then on.
  return write_reminder_agent_autostart(autostart_directory(), reminder_agent_path(executable).string());
}

bool unregister_notification_identity(const std::filesystem::path& data_directory,
                                      std::optional<std::string> executable) {
  auto identity = identity_platform(data_directory, std::move(executable));
  windows_api::FileNotificationPlatform notifications(notification_folder(data_directory));
  windows_api::SystemPreciseClock clock;
  windows_api::FirstUseToastState first_use;
  // NotifierAccess borrows the three locals, which outlive the call. If the identity stays, the
  // autostart entry stays too.
  if (!unregister_notification_identity(identity, {&notifications, &clock, &first_use})) return false;
  return remove_reminder_agent_autostart(autostart_directory());
}

bool register_notification_identity() { return register_notification_identity(application_data_directory()); }
bool unregister_notification_identity() { return unregister_notification_identity(application_data_directory()); }

std::shared_ptr<const platform::WindowsProductCommandHandler> machine_reminder_handler(
    std::shared_ptr<State> state, const std::filesystem::path& data_directory, std::function<std::int64_t()> now,
    std::optional<std::string> executable, std::function<void()> queue_changed) {
  ReminderServices services;
  services.state = std::move(state);
  // The folder is captured by value because the handler can outlive the `data_directory`
  // reference.
  services.notification_platform = [folder = notification_folder(data_directory)] {
    return std::unique_ptr<windows_api::NotificationPlatform>(
        std::make_unique<windows_api::FileNotificationPlatform>(folder));
  };
  services.precise_clock = std::make_shared<const windows_api::SystemPreciseClock>();
  // Kept as a plain pointer, so this state has to outlive the handler.
  services.first_use = &windows_api::process_first_use_toast_state();
  // Each query reads the environment again through identity_platform, whereas the notification
  // folder above is fixed when the handler is made.
  services.identity_registered = [data_directory, executable] {
    auto identity = identity_platform(data_directory, executable);
    return notification_identity_registered(identity);
  };
  services.now = std::move(now);
  services.queue_changed = std::move(queue_changed);
  return std::make_shared<const ReminderCommandHandler>(std::move(services));
}

}  // namespace tessavorin::windows_product
