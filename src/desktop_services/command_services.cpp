/*
 * Connects the command layer to the running desktop by filling a CommandServices. The result holds
 * a pointer to `state`, which must therefore outlive it and the jobs started with it.
 */
#include "desktop_services/command_services.h"

#include "desktop_services/keyring_credential_store.h"
#include "desktop_services/main_loop.h"
#include "desktop_services/open_url.h"
#include "desktop_services/reminder_agent_start.h"
#include "platform/clock.h"
#include "runtime/blocking_pool.h"
#include "windows_product/machine_reminders.h"
#include "windows_product/reminder_agent_files.h"
#include "windows_vault/session_vault.h"

namespace tessavorin::desktop_services {

// The agent's path is derived from `executable` before that is moved away, and the lambda owns
// both of its paths. It drops the result of the start, so its caller does not learn whether an
// agent was started.
platform::PlatformHandlers desktop_platform_handlers(const commands::AppState& state,
                                                     std::function<std::int64_t()> clock,
                                                     std::optional<std::string> executable) {
  // A changed queue needs a running delivery agent: the one beside the program.
  auto start_agent = [data_directory = std::filesystem::path(state.data_directory),
                      agent = windows_product::reminder_agent_path(executable)] {
    (void)start_reminder_agent_if_idle(data_directory, agent);
  };
  // Braced initialisers are evaluated left to right, so the vault gets `clock` before the second
  // element moves it away.
  return {std::make_shared<const windows_vault::SessionVault>(keyring_credential_store(), clock),
          windows_product::machine_reminder_handler(state.reminders, state.data_directory, std::move(clock),
                                                    std::move(executable), std::move(start_agent))};
}

commands::CommandServices command_services(const commands::AppState& state) {
  commands::CommandServices services;
  services.state = &state;
  services.pool = &runtime::shared_blocking_pool();
  services.clock = [] { return platform::current_unix_seconds(); };
  // Has to follow the line that sets `clock`; otherwise the handlers would receive an empty
  // function.
  services.platform_handlers = desktop_platform_handlers(state, services.clock);
  services.open_url = [](const std::string& url) { return open_url(url); };
  services.post_to_main = [](std::function<void()> task) { post_to_main(std::move(task)); };
  return services;
}

}  // namespace tessavorin::desktop_services
