/*
 * Runs one platform command by picking its handler and turning the outcome into a reply. The two
 * widget commands have functions of their own and use no injected handlers; the others go through
 * run_platform_command by name.
 */
#include "commands/platform_commands.h"

#include "commands/dispatcher.h"
#include "platform/platform_command.h"
#include "platform/widget_commands.h"

namespace tessavorin::commands {

using command_protocol::CommandReply;
using command_table::NativeCommand;

CommandReply run_platform_routed_command(NativeCommand command, nlohmann::json request,
                                         const CommandServices& services) {
  // Read once, so that the handler works with a single time throughout.
  const std::int64_t now = services.clock();
  platform::PlatformOutcome outcome = [&] {
    switch (command) {
      case NativeCommand::WidgetPublish:
        return platform::widget_publish(std::move(request), now);
      case NativeCommand::WidgetTakeActivation:
        return platform::widget_take_activation(std::move(request), now);
      default:
        return platform::run_platform_command(services.platform_handlers, command_table::native_command_name(command),
                                              std::move(request), now);
    }
  }();
  if (!outcome) return platform_error_reply(outcome.error());
  return CommandReply::value(*outcome);
}

}  // namespace tessavorin::commands
