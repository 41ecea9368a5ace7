#include "app/native_app.h"

#include <glib.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "app/app_state.h"
#include "app/command_line.h"
#include "app/dispatcher.h"
#include "platform/clock.h"
#include "platform/unavailable_handlers.h"
#include "runtime/blocking_pool.h"
#include "shell/main_thread.h"
#include "shell/plugins.h"
#include "shell/refusal.h"
#include "shell/shell.h"
#include "shell/updater_plugin.h"
#include "storage/workspace_open.h"
#include "windows_api/keyring_credential_store.h"
#include "windows_product/notification_identity.h"
#include "windows_product/reminder_activation.h"
#include "windows_vault/session_vault.h"

namespace tessavorin::app {

namespace {

constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;
constexpr int kFatalExitCode = 101;

struct ContextThreadResult {
  std::optional<config::AppContext> context;
  std::string failure;
};

void* context_thread_entry(void* data) {
  auto* result = static_cast<ContextThreadResult*>(data);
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
  const int started = pthread_create(&thread, &attributes, context_thread_entry, &result);
  pthread_attr_destroy(&attributes);
  if (started != 0) {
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
  const auto option = registration_option(args);
  if (!option) return std::nullopt;
  const bool ok = *option == RegistrationOption::Register ? windows_product::register_notification_identity()
                                                          : windows_product::unregister_notification_identity();
  return ok ? 0 : 1;
}

bool store_pending_activation_from_args(const std::vector<std::string>& args) {
  const auto url = reminder_url_argument(args);
  if (!url) return false;
  auto activation = windows_product::parse_reminder_url(*url);
  if (!activation) return false;
  return windows_product::pending_reminder_activation().store(std::move(*activation));
}

config::AppContext context_thread_main() { return config::build_app_context(); }

std::string application_data_directory(const config::AppConfig& config) {
  char* path = g_build_filename(g_get_user_data_dir(), config.identity.identifier.c_str(), nullptr);
  std::string result(path);
  g_free(path);
  return result;
}

std::optional<std::string> setup_state_in(const std::string& directory, AppState& state) {
  if (g_mkdir_with_parents(directory.c_str(), 0700) != 0) return std::string("STORAGE_IO");
  auto connection = storage::open_workspace_store(std::filesystem::path(directory) / kWorkspaceDatabaseName);
  if (!connection) return std::string("STORAGE_IO");
  state.data_directory = directory;
  state.workspace_store = std::make_shared<storage::WorkspaceStore>(std::move(*connection));
  state.reminders = std::make_shared<ReminderState>();
  state.reminders->database_path = directory + "/" + kReminderDatabaseName;
  return std::nullopt;
}

std::optional<std::string> setup_native_state(shell::Shell& shell, AppState& state) {
  return setup_state_in(application_data_directory(shell.context().config), state);
}

void deliver_reminder_activation(const std::vector<std::string>& args, const std::function<void()>& emit_activation,
                                 const std::function<void()>& bring_to_front) {
  if (store_pending_activation_from_args(args)) emit_activation();
  bring_to_front();
}

void on_second_instance(shell::Shell& shell, const std::vector<std::string>& args, const std::string&) {
  deliver_reminder_activation(
      args, [&shell] { shell.emit(kReminderActivationEvent); }, [&shell] { shell.bring_main_to_front(); });
}

platform::PlatformHandlers desktop_platform_handlers(std::function<std::int64_t()> clock) {
  return {std::make_shared<const windows_vault::SessionVault>(windows_api::keyring_credential_store(), std::move(clock)),
          std::make_shared<const platform::UnavailableWindowsProduct>()};
}

CommandServices command_services(const AppState& state) {
  CommandServices services;
  services.state = &state;
  services.pool = &runtime::shared_blocking_pool();
  services.clock = [] { return platform::current_unix_seconds(); };
  services.platform_handlers = desktop_platform_handlers(services.clock);
  services.open_url = [](const std::string& url) { return shell::open_url(url); };
  services.post_to_main = [](std::function<void()> task) { shell::post_to_main(std::move(task)); };
  return services;
}

int run_native_app(const std::vector<std::string>& args) {
  if (auto code = handle_registration_args(args)) return *code;
  store_pending_activation_from_args(args);

  config::AppContext context = create_context_or_exit();
  shell::Shell shell(std::move(context));
  AppState state;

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
  shell.set_setup([&state](shell::Shell& s) { return setup_native_state(s, state); });
  const CommandServices services = command_services(state);
  shell.set_command_handler([&services](const std::string& command, nlohmann::json args, shell::ReplyFn reply) {
    if (!dispatch_native_command(command, std::move(args), reply, services)) {
      reply(shell::CommandReply::refusal(shell::refusal_not_found(command)));
    }
  });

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
