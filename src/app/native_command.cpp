/*
 * Translates between command names, enumerators and the kind of argument a command reads. One
 * table holds the three together, and lookups in both directions scan it from the front. An
 * unknown name gives nullopt, while the lookups by enumerator rely on every enumerator having a
 * row.
 */
#include "app/native_command.h"

#include <array>

namespace tessavorin::app {

namespace {

// The size given for kCommands must equal its number of rows: a spare row would hold an empty name
// and the first enumerator, so an empty name would match it.
struct Entry {
  std::string_view name;
  NativeCommand command;
  CommandArgument argument;
};

// In order of comparison within each length.
constexpr std::array<Entry, 16> kCommands{{
    {"storage_load", NativeCommand::StorageLoad, CommandArgument::Request},
    {"session_read", NativeCommand::SessionRead, CommandArgument::Request},
    {"open_external", NativeCommand::OpenExternal, CommandArgument::Url},
    {"session_write", NativeCommand::SessionWrite, CommandArgument::Request},
    {"storage_commit", NativeCommand::StorageCommit, CommandArgument::Request},
    {"android_update", NativeCommand::AndroidUpdate, CommandArgument::Action},
    {"session_delete", NativeCommand::SessionDelete, CommandArgument::Request},
    {"widget_publish", NativeCommand::WidgetPublish, CommandArgument::Request},
    {"reminders_status", NativeCommand::RemindersStatus, CommandArgument::Request},
    {"reminders_cancel", NativeCommand::RemindersCancel, CommandArgument::Request},
    {"storage_generation", NativeCommand::StorageGeneration, CommandArgument::Request},
    {"native_capabilities", NativeCommand::NativeCapabilities, CommandArgument::None},
    {"reminders_reconcile", NativeCommand::RemindersReconcile, CommandArgument::Request},
    {"widget_take_activation", NativeCommand::WidgetTakeActivation, CommandArgument::Request},
    {"take_reminder_activation", NativeCommand::TakeReminderActivation, CommandArgument::Request},
    {"native_request_notification_permission", NativeCommand::NativeRequestNotificationPermission,
     CommandArgument::Request},
}};

const Entry& entry_of(NativeCommand command) {
  for (const Entry& entry : kCommands) {
    if (entry.command == command) return entry;
  }
  // Not reached for a declared enumerator, as each has a row. A new one added without a row would
  // be answered as storage_load.
  return kCommands[0];
}

}  // namespace

std::optional<NativeCommand> match_native_command(std::string_view name) {
  for (const Entry& entry : kCommands) {
    // storage_load and session_read both have 12 bytes, so only the text tells them apart.
    if (entry.name.size() == name.size() && entry.name == name) return entry.command;
  }
  return std::nullopt;
}

std::string_view native_command_name(NativeCommand command) { return entry_of(command).name; }

CommandArgument native_command_argument(NativeCommand command) { return entry_of(command).argument; }

}  // namespace tessavorin::app
