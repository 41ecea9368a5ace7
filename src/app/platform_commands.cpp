/*
 * Runs one platform command and turns its outcome into a reply, either a value or a platform error
 * as JSON. The two widget commands have functions of their own; other commands go by name to the
 * handlers in the services.
 */
#include "app/platform_commands.h"

#include "app/dispatcher.h"
#include "platform/platform_command.h"
#include "platform/widget_commands.h"

namespace tessavorin::app {

shell::CommandReply run_platform_routed_command(NativeCommand command, nlohmann::json request,
                                                const CommandServices& services) {
  const std::int64_t now = services.clock();
  // The lambda lets the outcome be initialised by whichever branch runs, and the request is moved
  // into that branch alone.
  platform::PlatformOutcome outcome = [&] {
    switch (command) {
      case NativeCommand::WidgetPublish:
        return platform::widget_publish(std::move(request), now);
      case NativeCommand::WidgetTakeActivation:
        return platform::widget_take_activation(std::move(request), now);
      default:
        return platform::run_platform_command(services.platform_handlers, native_command_name(command),
                                              std::move(request), now);
    }
  }();
  if (!outcome) return platform_error_reply(outcome.error());
  return shell::CommandReply::value(*outcome);
}

}  // namespace tessavorin::app
