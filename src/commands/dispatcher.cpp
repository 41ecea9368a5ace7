/*
 * Matches a command name and routes it: link opening is answered before the call returns, and the
 * other commands run as pool jobs whose answers are posted to the main thread. Inside a job, the
 * argument kind from the command table decides which member is read and which command body
 * receives it. Errors are phrased in the family the command belongs to, storage or platform.
 */
#include "commands/dispatcher.h"

#include "command_table/native_command.h"
#include "commands/command_arguments.h"
#include "commands/fixed_commands.h"
#include "commands/open_external.h"
#include "commands/platform_commands.h"
#include "commands/storage_commands.h"
#include "runtime/job_boundary.h"
#include "storage/storage_error.h"

namespace tessavorin::commands {

using command_protocol::CommandReply;
using command_protocol::ReplyFn;
using command_table::CommandArgument;
using command_table::NativeCommand;

namespace {

// Selects the error family: these three commands answer with a StorageError, the others with a
// PlatformError.
bool is_storage_command(NativeCommand command) {
  return command == NativeCommand::StorageLoad || command == NativeCommand::StorageGeneration ||
         command == NativeCommand::StorageCommit;
}

// The answer of a job that ended without one.
CommandReply escaped_job_reply(NativeCommand command) {
  if (is_storage_command(command)) {
    return CommandReply::error(storage::storage_error_to_json(storage::StorageError::storage_io()));
  }
  return platform_error_reply(platform_contract::PlatformError::platform_operation_failed());
}

// The answer of a command whose arguments could not be read: its INVALID_INPUT.
CommandReply unreadable_reply(NativeCommand command) {
  if (is_storage_command(command)) {
    return CommandReply::error(storage::storage_error_to_json(storage::StorageError::invalid_input()));
  }
  return platform_error_reply(platform_contract::PlatformError::invalid_input());
}

// The body of a command that runs as a job: argument reading, then the command.
CommandReply run_task(NativeCommand command, nlohmann::json& args, const CommandServices& services) {
  const std::string_view name = command_table::native_command_name(command);
  const CommandArgument argument = command_table::native_command_argument(command);
  // Checked ahead of the switch because the argument readers would report a null `args` as a
  // missing argument instead of INVALID_INPUT.
  if (args.is_null() && argument != CommandArgument::None) return unreadable_reply(command);
  switch (argument) {
    case CommandArgument::None:
      return CommandReply::value_text(std::string(kNativeCapabilitiesText));
    case CommandArgument::Action: {
      auto action = take_text_argument(args, name, "action");
      if (!action) return CommandReply::refusal(action.error());
      return android_update_reply(*action);
    }
    case CommandArgument::Url:
      break;  // answered on the main thread
    case CommandArgument::Request: {
      auto request = take_any_argument(args, name, "request");
      if (!request) return CommandReply::refusal(request.error());
      if (is_storage_command(command)) {
        return run_storage_command(command, std::move(*request), *services.state->workspace_store);
      }
      // Answered from the AppState without passing through run_platform_routed_command, so the
      // shape of its request is checked here.
      if (command == NativeCommand::TakeReminderActivation) {
        if (!is_take_activation_request(*request))
          return platform_error_reply(platform_contract::PlatformError::invalid_input());
        return take_reminder_activation_reply(*services.state);
      }
      return run_platform_routed_command(command, std::move(*request), services);
    }
  }
  // Reached when the switch breaks out, as it does for Url, so that even then the command gets an
  // answer.
  return escaped_job_reply(command);
}

}  // namespace

bool dispatch_native_command(const std::string& name, nlohmann::json args, ReplyFn& reply,
                             const CommandServices& services) {
  const auto command = command_table::match_native_command(name);
  // Returns before `reply` is moved from, which leaves it usable for the caller when the name is
  // not one of these commands.
  if (!command) return false;

  if (*command == NativeCommand::OpenExternal) {
    if (args.is_null()) {
      reply(unreadable_reply(*command));
      return true;
    }
    auto url = take_text_argument(args, name, "url");
    reply(url ? open_external(*url, services.open_url) : CommandReply::refusal(url.error()));
    return true;
  }

  // Takes `reply` out of the caller's object and copies `post`, so neither depends on this call's
  // frame. The outer lambda receives the job's answer; the inner one carries it to the main thread
  // and calls `reply` there. Both move their captures out, so each is good for a single call.
  auto finish = [reply = std::move(reply), post = services.post_to_main](CommandReply answer) mutable {
    post([reply = std::move(reply), answer = std::move(answer)]() mutable { reply(std::move(answer)); });
  };
  // The job owns its command, arguments and a copy of the services, as it can still be running
  // after this function returns. The AppState is only pointed at and has to outlive the job.
  runtime::spawn_blocking(
      *services.pool,
      [command = *command, args = std::move(args), services]() mutable { return run_task(command, args, services); },
      escaped_job_reply(*command), std::move(finish));
  return true;
}

}  // namespace tessavorin::commands
