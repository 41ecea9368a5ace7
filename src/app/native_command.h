// The program's own commands and how the dispatcher recognises their names: by byte length
// first, then whole and case-sensitive, in a fixed order per length.
#pragma once

#include <optional>
#include <string_view>

namespace tessavorin::app {

enum class NativeCommand {
  StorageLoad,
  SessionRead,
  OpenExternal,
  SessionWrite,
  StorageCommit,
  AndroidUpdate,
  SessionDelete,
  WidgetPublish,
  RemindersStatus,
  RemindersCancel,
  StorageGeneration,
  NativeCapabilities,
  RemindersReconcile,
  WidgetTakeActivation,
  TakeReminderActivation,
  NativeRequestNotificationPermission,
};

// The command `name` names, or nullopt when the dispatcher does not handle it.
std::optional<NativeCommand> match_native_command(std::string_view name);

// The command's name.
std::string_view native_command_name(NativeCommand command);

// The argument a command reads from its argument object.
enum class CommandArgument { Request, Url, Action, None };
CommandArgument native_command_argument(NativeCommand command);

}  // namespace tessavorin::app
