// The reminder facilities of this machine put together: the notification identity over the
// registry file and the desktop entry, the notification file of the data directory, the system
// clock. What the program's start, its command-line options and its command handler use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform_handlers.h"
#include "windows_product/reminder_state.h"

namespace tessavorin::windows_product {

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
std::filesystem::path user_data_directory();

// The program's data directory: user_data_directory() / "com.tessavorin.app".
std::filesystem::path application_data_directory();

// "--register-notifications" and "--unregister-notifications": true on success. `executable`
// stands in for the running executable's path (tests act as another program with it).
// Registration also writes the delivery agent's autostart entry, and removal deletes it.
bool register_notification_identity(const std::filesystem::path& data_directory,
                                    std::optional<std::string> executable = std::nullopt);
bool unregister_notification_identity(const std::filesystem::path& data_directory,
                                      std::optional<std::string> executable = std::nullopt);

// The handler of the reminder commands for the data directory, serialized by `state`.
// `now` is the commands' clock (whole Unix seconds); `queue_changed` (when set) runs after each
// command that opened the notifier and may have changed the queue, once its changes are made.
std::shared_ptr<const platform::WindowsProductCommandHandler> machine_reminder_handler(
    std::shared_ptr<State> state, const std::filesystem::path& data_directory, std::function<std::int64_t()> now,
    std::optional<std::string> executable = std::nullopt, std::function<void()> queue_changed = {});

}  // namespace tessavorin::windows_product
