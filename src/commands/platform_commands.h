// The platform-routed commands (session and reminder commands) and the two widget commands:
// the platform contract's gate, then the handler on the blocking pool.
#pragma once

#include <nlohmann/json.hpp>

#include "command_protocol/command_reply.h"
#include "command_table/native_command.h"
#include "platform_fields/platform_error.h"

namespace tessavorin::commands {

using command_protocol::CommandReply;
using command_table::NativeCommand;

struct CommandServices;

// A platform error as the answer of a command.
inline CommandReply platform_error_reply(const platform_contract::PlatformError& error) {
  return CommandReply::error(platform_contract::platform_error_to_json(error));
}

// Runs on a blocking-pool thread.
CommandReply run_platform_routed_command(NativeCommand command, nlohmann::json request,
                                         const CommandServices& services);

}  // namespace tessavorin::commands
