#include "desktop_services/command_services.h"

#include "desktop_services/keyring_credential_store.h"
#include "desktop_services/main_loop.h"
#include "desktop_services/open_url.h"
#include "platform/clock.h"
#include "platform/unavailable_handlers.h"
#include "runtime/blocking_pool.h"
#include "windows_vault/session_vault.h"

namespace tessavorin::desktop_services {

platform::PlatformHandlers desktop_platform_handlers(std::function<std::int64_t()> clock) {
  return {std::make_shared<const windows_vault::SessionVault>(keyring_credential_store(), std::move(clock)),
          std::make_shared<const platform::UnavailableWindowsProduct>()};
}

commands::CommandServices command_services(const commands::AppState& state) {
  commands::CommandServices services;
  services.state = &state;
  services.pool = &runtime::shared_blocking_pool();
  services.clock = [] { return platform::current_unix_seconds(); };
  services.platform_handlers = desktop_platform_handlers(services.clock);
  services.open_url = [](const std::string& url) { return open_url(url); };
  services.post_to_main = [](std::function<void()> task) { post_to_main(std::move(task)); };
  return services;
}

}  // namespace tessavorin::desktop_services
