// The program's start-up: command-line options, the shell with its plugins, the application
// context built on its own thread, the setup step, the command layer with the desktop
// services it is given, and the single-instance hand-over.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/app_state.h"
#include "config/app_config.h"

namespace tessavorin::shell {
class Shell;
}

namespace tessavorin::app {

// The program's main routine; returns the process's exit code.
int run_native_app(const std::vector<std::string>& args);

// Carries out a registration option; nullopt when the arguments hold none.
std::optional<int> handle_registration_args(const std::vector<std::string>& args);

// Builds the application context on a thread with an 8 MiB stack, waiting for it.
config::AppContext context_thread_main();

// The setup step in the application data directory (commands::setup_state_in). nullopt on
// success, "STORAGE_IO" on failure.
std::optional<std::string> setup_native_state(shell::Shell& shell, commands::AppState& state);

// The running instance's side of the hand-over.
void on_second_instance(shell::Shell& shell, const std::vector<std::string>& args, const std::string& cwd);

// The application data directory: the user's data directory joined with the identifier.
std::string application_data_directory(const config::AppConfig& config);

}  // namespace tessavorin::app
