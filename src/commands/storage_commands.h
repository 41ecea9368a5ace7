// The bodies of "storage_load", "storage_generation" and "storage_commit": the size gate on the
// request's canonical form, the reading of its record, the blocking job under the
// WorkspaceStore lock, and the reply text or StorageError.
//
// Runs on a blocking-pool thread; thread-safe (the store's lock orders the jobs).
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "command_protocol/command_message.h"
#include "command_protocol/command_reply.h"
#include "command_table/native_command.h"
#include "storage/workspace_store.h"

namespace tessavorin::commands {

using command_protocol::CommandReply;
using command_table::NativeCommand;

// Caps of the request's canonical text, in bytes.
inline constexpr std::uint64_t kLoadRequestCap = 2048;
inline constexpr std::uint64_t kCommitRequestCap = 16 * 1024 * 1024 + 2048;
static_assert(command_protocol::kMaxMessageBytes >= 2 * kCommitRequestCap,
              "a message must be able to carry the largest commit request, escapes included");

// `command` is one of the three storage commands.
CommandReply run_storage_command(NativeCommand command, nlohmann::json request, storage::WorkspaceStore& store);

// The reply texts, members in their fixed order; row values and settings with their object
// members in ascending byte order.
std::string snapshot_reply_text(const storage::WorkspaceSnapshot& snapshot);
std::string generation_reply_text(const storage::GenerationResult& result);
std::string commit_reply_text(const storage::CommitResult& result);

}  // namespace tessavorin::commands
