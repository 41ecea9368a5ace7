// dispatch_native_command: the one handler of the program's own commands. It recognises the
// name, answers "open_external" at once on the main thread, and starts every other command as
// a job on the blocking pool whose answer returns to the main thread.
//
// Main thread only. Keeps no state; every call is independent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "command_protocol/command_reply.h"
#include "commands/app_state.h"
#include "platform/platform_handlers.h"

namespace tessavorin::runtime {
class BlockingPool;
}

namespace tessavorin::commands {

using command_protocol::ReplyFn;

// What the commands reach outside themselves; injectable so that tests and the command
// harness run the real dispatcher without a window or a browser.
struct CommandServices {
  const AppState* state = nullptr;
  runtime::BlockingPool* pool = nullptr;
  // The session vault and the Windows product handler behind the platform commands.
  platform::PlatformHandlers platform_handlers;
  // Opens an http or https URL with the system's default handler; the error text, or empty.
  std::function<std::string(const std::string& url)> open_url;
  // The current time in whole Unix seconds, read once per command that needs it.
  std::function<std::int64_t()> clock;
  // Runs a finished job's answer on the main thread.
  std::function<void(std::function<void()>)> post_to_main;
};

// True when `name` is one of the program's commands (then `reply` is or will be called once);
// false when not handled (then `reply` is not called). `args` is the call's argument object,
// or null when the shell could not read it (nested too deep or naming a member twice): then
// "native_capabilities" still answers, and every other command answers INVALID_INPUT.
bool dispatch_native_command(const std::string& name, nlohmann::json args, ReplyFn& reply,
                             const CommandServices& services);

}  // namespace tessavorin::commands
