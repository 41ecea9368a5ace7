#include "storage/commit_validation.h"

#include <string_view>
#include <unordered_set>

#include "canonical/canonical_json.h"
#include "canonical/canonical_sha256.h"
#include "storage/storage_id.h"

namespace tessavorin::storage {
namespace {

base::Unexpected<StorageError> invalid() { return fail(StorageError::invalid_input()); }

StorageResult<std::size_t> count_operations(const Batch& batch) {
  std::size_t total = 0;
  const auto add = [&total](const std::vector<Row>& rows, const std::vector<std::string>& removed) {
    const auto counted = validate_collection_delta(rows, removed);
    if (counted) total += *counted;
    return counted.has_value();
  };
  if (batch.records && !add(batch.records->upsert, batch.records->remove)) return invalid();
  if (batch.outbox && !add(batch.outbox->upsert, batch.outbox->remove)) return invalid();
  if (batch.conflicts && !add(batch.conflicts->upsert, batch.conflicts->remove)) return invalid();
  if (batch.revisions && !add(batch.revisions->append, batch.revisions->remove)) return invalid();
  return total;
}

bool is_account_id_value(const nlohmann::json& value) {
  return value.is_null() || (value.is_string() && is_storage_id(value.get_ref<const std::string&>()));
}

bool is_cursor_value(const nlohmann::json& value) {
  return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().size() <= kMaxCursorBytes);
}

nlohmann::json rows_to_json(const std::vector<Row>& rows) {
  nlohmann::json list = nlohmann::json::array();
  for (const Row& row : rows) list.push_back({{"id", row.id}, {"value", row.value}});
  return list;
}

nlohmann::json delta_to_json(const std::vector<Row>& rows, const char* rows_name, const std::vector<std::string>& removed) {
  return {{rows_name, rows_to_json(rows)}, {"remove", removed}};
}

}  // namespace

StorageResult<std::size_t> validate_collection_delta(const std::vector<Row>& rows,
                                                     const std::vector<std::string>& removed_ids) {
  std::unordered_set<std::string_view> seen;
  std::string scratch;
  for (const Row& row : rows) {
    if (!is_storage_id(row.id) || !seen.insert(row.id).second) return invalid();
    scratch.clear();
    if (!canonical::write_canonical_json(row.value, 0, kMaxRowValueBytes, scratch)) return invalid();
  }
  for (const std::string& id : removed_ids) {
    if (!is_storage_id(id) || !seen.insert(id).second) return invalid();
  }
  return rows.size() + removed_ids.size();
}

StorageResult<std::string> validate_commit_request(const CommitRequest& request) {
  if (request.schema_version != 1) return fail(StorageError::schema_unsupported());
  if (!is_storage_id(request.workspace_id) || !is_storage_id(request.commit_id)) return invalid();
  if (request.expected_generation >= kExpectedGenerationBound) return invalid();
  const auto operations = count_operations(request.batch);
  if (!operations || *operations > kMaxCommitOperations) return invalid();
  const Batch& batch = request.batch;
  if (batch.account_id && !is_account_id_value(batch.account_id->value)) return invalid();
  if (batch.cursor && !is_cursor_value(batch.cursor->value)) return invalid();

  const nlohmann::json payload = {{"batch", batch_to_json(batch)},
                                  {"expectedGeneration", request.expected_generation},
                                  {"schemaVersion", 1},
                                  {"workspaceId", request.workspace_id}};
  if (!canonical::canonical_json_string(payload.at("batch"), kMaxBatchBytes)) return invalid();
  // A value can reach the depth limit only when counted from the payload's root.
  auto hash = canonical::canonical_sha256_hex(payload);
  if (!hash) return invalid();
  return std::move(*hash);
}

nlohmann::json batch_to_json(const Batch& batch) {
  nlohmann::json json = nlohmann::json::object();
  if (batch.account_id) json["accountId"] = {{"value", batch.account_id->value}};
  if (batch.records) json["records"] = delta_to_json(batch.records->upsert, "upsert", batch.records->remove);
  if (batch.revisions) json["revisions"] = delta_to_json(batch.revisions->append, "append", batch.revisions->remove);
  if (batch.outbox) json["outbox"] = delta_to_json(batch.outbox->upsert, "upsert", batch.outbox->remove);
  if (batch.conflicts) json["conflicts"] = delta_to_json(batch.conflicts->upsert, "upsert", batch.conflicts->remove);
  if (batch.settings) json["settings"] = {{"value", batch.settings->value}};
  if (batch.cursor) json["cursor"] = {{"value", batch.cursor->value}};
  return json;
}

}  // namespace tessavorin::storage
