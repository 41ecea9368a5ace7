/*
 * Runs the three storage commands: check the request's size, parse it, make the blocking store
 * call and write the reply. A step that fails answers with a StorageError and ends the command.
 * The reply texts are joined by hand to keep their member order, with compact() rendering the
 * embedded values.
 */
#include "commands/storage_commands.h"

#include "canonical/canonical_json.h"

namespace tessavorin::commands {

using command_protocol::CommandReply;
using command_table::NativeCommand;

namespace {

CommandReply storage_error_reply(const storage::StorageError& error) {
  return CommandReply::error(storage::storage_error_to_json(error));
}

std::string compact(const nlohmann::json& value) { return CommandReply::compact(value); }

// The member is written either way: an absent text becomes the literal null instead of being left
// out.
std::string optional_text(const std::optional<std::string>& text) { return text ? compact(*text) : "null"; }

// Keeps the order of the vector; without rows the result is [], so the member stays an array.
void append_rows(std::string& out, const std::vector<storage::Row>& rows) {
  out += '[';
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += ',';
    out += "{\"id\":" + compact(rows[i].id) + ",\"value\":" + compact(rows[i].value) + '}';
  }
  out += ']';
}

// Calls `text` only on success, so the writers take a plain result and need no error path.
template <class Result>
CommandReply reply_from(const storage::StorageResult<Result>& result, std::string (*text)(const Result&)) {
  if (!result) return storage_error_reply(result.error());
  return CommandReply::value_text(text(*result));
}

}  // namespace

std::string snapshot_reply_text(const storage::WorkspaceSnapshot& snapshot) {
  std::string out = "{\"schemaVersion\":" + std::to_string(snapshot.schema_version) +
                    ",\"workspaceId\":" + compact(snapshot.workspace_id) +
                    ",\"generation\":" + std::to_string(snapshot.generation) +
                    ",\"accountId\":" + optional_text(snapshot.account_id) + ",\"records\":";
  append_rows(out, snapshot.records);
  out += ",\"revisions\":";
  append_rows(out, snapshot.revisions);
  out += ",\"outbox\":";
  append_rows(out, snapshot.outbox);
  out += ",\"conflicts\":";
  append_rows(out, snapshot.conflicts);
  out += ",\"settings\":" + compact(snapshot.settings) + ",\"cursor\":" + optional_text(snapshot.cursor) + '}';
  return out;
}

std::string generation_reply_text(const storage::GenerationResult& result) {
  return "{\"schemaVersion\":" + std::to_string(result.schema_version) +
         ",\"generation\":" + std::to_string(result.generation) + '}';
}

std::string commit_reply_text(const storage::CommitResult& result) {
  // The flag is spelled out because std::to_string would turn a bool into 1 or 0.
  return "{\"schemaVersion\":" + std::to_string(result.schema_version) +
         ",\"generation\":" + std::to_string(result.generation) +
         ",\"replayed\":" + (result.replayed ? "true" : "false") + '}';
}

CommandReply run_storage_command(NativeCommand command, nlohmann::json request, storage::WorkspaceStore& store) {
  const bool commit = command == NativeCommand::StorageCommit;
  std::string scratch;
  // The canonical text is produced only to measure and check the request; when writing it fails,
  // the answer is INVALID_INPUT before any parsing. The commit cap comes to 16,777,216 + 2,048 =
  // 16,779,264 bytes, against 2,048 for the other two commands.
  if (!canonical::write_canonical_json(request, 0, commit ? kCommitRequestCap : kLoadRequestCap, scratch)) {
    return storage_error_reply(storage::StorageError::invalid_input());
  }
  // Assigning a new string lets go of the buffer, which can reach about 16 MiB, before the parsing
  // and the store call; clear() would normally keep the capacity.
  scratch = std::string();
  if (commit) {
    auto parsed = storage::parse_commit_request(std::move(request));
    if (!parsed) return storage_error_reply(parsed.error());
    return reply_from(storage::blocking_storage_commit(store, *parsed), &commit_reply_text);
  }
  // Load and generation share one request form, so the command only decides which store call
  // follows.
  auto parsed = storage::parse_load_request(request);
  if (!parsed) return storage_error_reply(parsed.error());
  if (command == NativeCommand::StorageLoad) {
    return reply_from(storage::blocking_storage_load(store, *parsed), &snapshot_reply_text);
  }
  return reply_from(storage::blocking_storage_generation(store, *parsed), &generation_reply_text);
}

}  // namespace tessavorin::commands
