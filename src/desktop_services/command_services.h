// The injection point of the command layer: the services the program's commands reach outside
// themselves, as the program runs them. The command harness starts from the same set.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "commands/app_state.h"
#include "commands/dispatcher.h"
#include "platform/platform_handlers.h"

namespace tessavorin::desktop_services {

// The registered state, the shared blocking pool, the platform handlers, the system clock,
// the desktop's link opener and the GLib main loop.
commands::CommandServices command_services(const commands::AppState& state);

// The platform commands' handlers on this desktop: the session vault over the user's keyring and
// the reminder commands over the data directory's journal and notification files, both
// reading `clock`. `executable` stands in for the running executable's path in the
// notification identity check (the command harness acts as the registered program with it).
platform::PlatformHandlers desktop_platform_handlers(const commands::AppState& state,
                                                     std::function<std::int64_t()> clock,
                                                     std::optional<std::string> executable = std::nullopt);

}  // namespace tessavorin::desktop_services
