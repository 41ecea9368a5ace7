// The platform-routed commands (session and reminder commands) and the two widget commands:
// the platform contract's gate, then the handler on the blocking pool.
#pragma once

#include <nlohmann/json.hpp>

#include "app/native_command.h"
#include "platform_contract/platform_error.h"
#include "shell/command_reply.h"

namespace tessavorin::app {

struct CommandServices;

// A platform error as the answer of a command.
inline shell::CommandReply platform_error_reply(const platform_contract::PlatformError& error) {
  return shell::CommandReply::error(platform_contract::platform_error_to_json(error));
}

// Runs on a blocking-pool thread.
shell::CommandReply run_platform_routed_command(NativeCommand command, nlohmann::json request,
                                                const CommandServices& services);

}  // namespace tessavorin::app
