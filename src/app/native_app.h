// The program's start-up: command-line options, the shell with its plugins, the application
// context built on its own thread, the setup step and the single-instance hand-over.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dispatcher.h"
#include "config/app_config.h"

namespace tessavorin::shell {
class Shell;
}

namespace tessavorin::app {

// The program's main routine; returns the process's exit code.
int run_native_app(const std::vector<std::string>& args);

// Carries out a registration option; nullopt when the arguments hold none.
std::optional<int> handle_registration_args(const std::vector<std::string>& args);

// Applies the "--reminder-url" rule; true when an activation was stored.
bool store_pending_activation_from_args(const std::vector<std::string>& args);

// Builds the application context on a thread with an 8 MiB stack, waiting for it.
config::AppContext context_thread_main();

// The setup step: data directory, workspace store, reminder database path. nullopt on
// success, "STORAGE_IO" on failure.
struct AppState;
std::optional<std::string> setup_native_state(shell::Shell& shell, AppState& state);

// The setup step's work in `directory`: create it with its parents, open the workspace
// database there, register the reminder database's path.
std::optional<std::string> setup_state_in(const std::string& directory, AppState& state);

// Applies the "--reminder-url" rule to a handed-over argument list, emits the activation
// event when that stored an activation, and always brings the window to the front.
void deliver_reminder_activation(const std::vector<std::string>& args, const std::function<void()>& emit_activation,
                                 const std::function<void()>& bring_to_front);

inline constexpr const char* kReminderActivationEvent = "tessavorin-reminder-activation";

// The running instance's side of the hand-over.
void on_second_instance(shell::Shell& shell, const std::vector<std::string>& args, const std::string& cwd);

// What the commands use: the registered state, the shared blocking pool, the platform
// handlers, the system opener and the GTK main loop.
CommandServices command_services(const AppState& state);

// The platform commands' handlers on this desktop: the session vault over the user's keyring,
// reading `clock`, and no native reminders.
platform::PlatformHandlers desktop_platform_handlers(std::function<std::int64_t()> clock);

// The application data directory: the user's data directory joined with the identifier.
std::string application_data_directory(const config::AppConfig& config);

}  // namespace tessavorin::app
