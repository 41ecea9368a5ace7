/*
 * Takes the program from its arguments to its exit code. A registration option is carried out and
 * ends the run before a context or shell is made. Otherwise the context is built on its own thread
 * and moved into the shell, plugins and handlers are installed, and the shell is built and then
 * run. The setup step prepares the application state and then makes the command services, which
 * the command handler reaches through an optional that both share.
 */
#include "app/native_app.h"

#include <glib.h>
#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <exception>

#include "command_line/command_line.h"
#include "command_line/reminder_handover.h"
#include "command_protocol/refusal.h"
#include "desktop_services/command_services.h"
#include "shell/plugins.h"
#include "shell/shell.h"
#include "shell/updater_plugin.h"
#include "windows_product/notification_identity.h"

namespace tessavorin::app {

namespace {

constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;
constexpr int kFatalExitCode = 101;

// Written by the new thread and read only after the join, so it needs no lock. An empty context
// means failure, with the reason in the text.
struct ContextThreadResult {
  std::optional<config::AppContext> context;
  std::string failure;
};

void* context_thread_entry(void* data) {
  auto* result = static_cast<ContextThreadResult*>(data);
  // An exception cannot pass from this thread to the one that joins it, so it is turned into text
  // here.
  try {
    result->context.emplace(context_thread_main());
  } catch (const std::exception& error) {
    result->failure = error.what();
  } catch (...) {
    result->failure = "unknown failure";
  }
  return nullptr;
}

// Creates the context on a thread of its own with an 8 MiB stack; exits on failure.
config::AppContext create_context_or_exit() {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kContextThreadStack);
  ContextThreadResult result;
  pthread_t thread;
  // The thread writes into a local of this function, which stays alive because the join below
  // comes before any return.
  const int started = pthread_create(&thread, &attributes, context_thread_entry, &result);
  pthread_attr_destroy(&attributes);
  if (started != 0) {
    // pthread_create returns its error number instead of setting errno, so that value is what
    // strerror gets.
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(started));
    std::exit(kFatalExitCode);
  }
  pthread_join(thread, nullptr);
  if (!result.context) {
    std::fprintf(stderr, "failed to create the application context: %s\n", result.failure.c_str());
    std::exit(kFatalExitCode);
  }
  return std::move(*result.context);
}

}  // namespace

std::optional<int> handle_registration_args(const std::vector<std::string>& args) {
  const auto option = command_line::registration_option(args);
  if (!option) return std::nullopt;
  // Any option other than Register takes the unregister branch.
  const bool ok = *option == command_line::RegistrationOption::Register
                      ? windows_product::register_notification_identity()
                      : windows_product::unregister_notification_identity();
  return ok ? 0 : 1;
}

config::AppContext context_thread_main() { return config::build_app_context(); }

std::string application_data_directory(const config::AppConfig& config) {
  char* path = g_build_filename(g_get_user_data_dir(), config.identity.identifier.c_str(), nullptr);
  // g_build_filename allocates its result, so the path is copied and then released with g_free.
  // The string from g_get_user_data_dir belongs to GLib and must not be freed.
  std::string result(path);
  g_free(path);
  return result;
}

std::optional<std::string> setup_native_state(shell::Shell& shell, commands::AppState& state) {
  return commands::setup_state_in(application_data_directory(shell.context().config), state);
}

// The working directory of the second launch is not used; only its arguments are passed on, with
// one callback to emit the event and one to raise the window.
void on_second_instance(shell::Shell& shell, const std::vector<std::string>& args, const std::string&) {
  command_line::deliver_reminder_activation(
      args, [&shell] { shell.emit(command_line::kReminderActivationEvent); },
      [&shell] { shell.bring_main_to_front(); });
}

int run_native_app(const std::vector<std::string>& args) {
  if (auto code = handle_registration_args(args)) return *code;
  command_line::store_pending_activation_from_args(args);

  config::AppContext context = create_context_or_exit();
  shell::Shell shell(std::move(context));
  commands::AppState state;

  shell::install_updater_plugin(shell);
  shell.add_plugin("single-instance");
  shell.set_second_instance_handler(
      [](shell::Shell& s, std::vector<std::string> handed, std::string cwd) { on_second_instance(s, handed, cwd); });
  shell.add_plugin("tessavorin-platform");
  shell::install_fs_plugin(shell);
  shell::install_dialog_plugin(shell);
  shell::install_opener_plugin(shell);
  shell::install_app_plugin(shell);
  shell::install_event_plugin(shell);
  // The services take the state the setup step registers (the reminder handler keeps its
  // database path and data directory), so they are made once it has run; no command of the
  // page arrives before that.
  std::optional<commands::CommandServices> services;
  shell.set_setup([&state, &services](shell::Shell& s) {
    auto failure = setup_native_state(s, state);
    // When setup fails the services stay empty, and the failure is returned to the shell.
    if (!failure) services.emplace(desktop_services::command_services(state));
    return failure;
  });
  shell.set_command_handler(
      [&services](const std::string& command, nlohmann::json args, command_protocol::ReplyFn reply) {
        // Without services, or when the dispatcher returns false, the caller still gets an answer:
        // a not-found refusal. This handler and the setup step refer to locals of this function,
        // which therefore have to live until run() returns.
        if (!services || !commands::dispatch_native_command(command, std::move(args), reply, *services)) {
          reply(command_protocol::CommandReply::refusal(command_protocol::refusal_not_found(command)));
        }
      });

  // A hand-over is a normal end with exit code 0, and only the primary instance goes on to run().
  const shell::BuildOutcome built = shell.build(args);
  switch (built.kind) {
    case shell::BuildOutcome::Kind::HandedOver:
      return 0;
    case shell::BuildOutcome::Kind::Failed:
      std::fprintf(stderr, "NATIVE_RUNTIME_FAILED: %s\n", built.error.c_str());
      return kFatalExitCode;
    case shell::BuildOutcome::Kind::Primary:
      break;
  }
  return shell.run();
}

}  // namespace tessavorin::app
