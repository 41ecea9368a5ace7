// The program's own commands in one table: each command's name, the argument it reads and the
// window whose local page may call it. The dispatcher recognises names from it (by byte length
// first, then whole and case-sensitive, in a fixed order per length) and the permission table
// grants from it.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace tessavorin::command_table {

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

// The argument a command reads from its argument object.
enum class CommandArgument { Request, Url, Action, None };

struct NativeCommandEntry {
  std::string_view name;
  NativeCommand command;
  CommandArgument argument;
  // The window label whose page, served from the embedded assets, may call the command.
  std::string_view granted_window;
};

// Every own command, in order of comparison within each name length.
std::span<const NativeCommandEntry> native_commands();

// The command `name` names, or nullopt when the dispatcher does not handle it.
std::optional<NativeCommand> match_native_command(std::string_view name);

// The command's name.
std::string_view native_command_name(NativeCommand command);

CommandArgument native_command_argument(NativeCommand command);

}  // namespace tessavorin::command_table
