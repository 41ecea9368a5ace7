/*
 * Keeps one constant row per command and answers lookups by walking the rows from the top: by name
 * for an incoming call, by enumerator for a command already recognised. Names and enumerators are
 * unique across the rows, so the first hit is the only one.
 */
#include "command_table/native_command.h"

#include <array>

namespace tessavorin::command_table {

namespace {

constexpr std::string_view kMainWindow = "main";

// In order of comparison within each length.
constexpr std::array<NativeCommandEntry, 16> kCommands{{
    {"storage_load", NativeCommand::StorageLoad, CommandArgument::Request, kMainWindow},
    {"session_read", NativeCommand::SessionRead, CommandArgument::Request, kMainWindow},
    {"open_external", NativeCommand::OpenExternal, CommandArgument::Url, kMainWindow},
    {"session_write", NativeCommand::SessionWrite, CommandArgument::Request, kMainWindow},
    {"storage_commit", NativeCommand::StorageCommit, CommandArgument::Request, kMainWindow},
    {"android_update", NativeCommand::AndroidUpdate, CommandArgument::Action, kMainWindow},
    {"session_delete", NativeCommand::SessionDelete, CommandArgument::Request, kMainWindow},
    {"widget_publish", NativeCommand::WidgetPublish, CommandArgument::Request, kMainWindow},
    {"reminders_status", NativeCommand::RemindersStatus, CommandArgument::Request, kMainWindow},
    {"reminders_cancel", NativeCommand::RemindersCancel, CommandArgument::Request, kMainWindow},
    {"storage_generation", NativeCommand::StorageGeneration, CommandArgument::Request, kMainWindow},
    {"native_capabilities", NativeCommand::NativeCapabilities, CommandArgument::None, kMainWindow},
    {"reminders_reconcile", NativeCommand::RemindersReconcile, CommandArgument::Request, kMainWindow},
    {"widget_take_activation", NativeCommand::WidgetTakeActivation, CommandArgument::Request, kMainWindow},
    {"take_reminder_activation", NativeCommand::TakeReminderActivation, CommandArgument::Request, kMainWindow},
    {"native_request_notification_permission", NativeCommand::NativeRequestNotificationPermission,
     CommandArgument::Request, kMainWindow},
}};

const NativeCommandEntry& entry_of(NativeCommand command) {
  for (const NativeCommandEntry& entry : kCommands) {
    if (entry.command == command) return entry;
  }
  // Every enumerator has a row, so the loop finds each of them. One added without a row would end
  // up here and be given the name and argument of storage_load.
  return kCommands[0];
}

}  // namespace

// The span and the names in it refer to constants with static lifetime, so a caller may keep them.
std::span<const NativeCommandEntry> native_commands() { return kCommands; }

std::optional<NativeCommand> match_native_command(std::string_view name) {
  for (const NativeCommandEntry& entry : kCommands) {
    // The length test leaves few whole comparisons: a 12-byte name is compared with storage_load
    // and session_read at most.
    if (entry.name.size() == name.size() && entry.name == name) return entry.command;
  }
  return std::nullopt;
}

std::string_view native_command_name(NativeCommand command) { return entry_of(command).name; }

CommandArgument native_command_argument(NativeCommand command) { return entry_of(command).argument; }

}  // namespace tessavorin::command_table
