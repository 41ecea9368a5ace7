#include "desktop_services/command_services.h"

#include "desktop_services/keyring_credential_store.h"
#include "desktop_services/main_loop.h"
#include "desktop_services/open_url.h"
#include "platform/clock.h"
#include "runtime/blocking_pool.h"
#include "windows_product/machine_reminders.h"
#include "windows_vault/session_vault.h"

namespace tessavorin::desktop_services {

platform::PlatformHandlers desktop_platform_handlers(const commands::AppState& state,
                                                     std::function<std::int64_t()> clock,
                                                     std::optional<std::string> executable) {
  return {std::make_shared<const windows_vault::SessionVault>(keyring_credential_store(), clock),
          windows_product::machine_reminder_handler(state.reminders, state.data_directory, std::move(clock),
                                                    std::move(executable))};
}

commands::CommandServices command_services(const commands::AppState& state) {
  commands::CommandServices services;
  services.state = &state;
  services.pool = &runtime::shared_blocking_pool();
  services.clock = [] { return platform::current_unix_seconds(); };
  services.platform_handlers = desktop_platform_handlers(state, services.clock);
  services.open_url = [](const std::string& url) { return open_url(url); };
  services.post_to_main = [](std::function<void()> task) { post_to_main(std::move(task)); };
  return services;
}

}  // namespace tessavorin::desktop_services
