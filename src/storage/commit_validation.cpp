/*
 * Turns a commit request into its payload hash, or into the first error met on the way. The
 * version, ids and generation are tested first, then the collections present in the batch are
 * checked and counted, and last the whole payload is written as canonical text and hashed. Nothing
 * is kept between calls.
 */
#include "storage/commit_validation.h"

#include <string_view>
#include <unordered_set>

#include "canonical/canonical_json.h"
#include "canonical/canonical_sha256.h"
#include "storage/commit_payload.h"
#include "storage_id/storage_id.h"

namespace tessavorin::storage {
namespace {

base::Unexpected<StorageError> invalid() { return fail(StorageError::invalid_input()); }

// A collection absent from the batch adds nothing. Each one is checked by its own call, so an id
// must be unique within its collection but may appear in two of them.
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
  return value.is_null() || (value.is_string() && storage_id::is_storage_id(value.get_ref<const std::string&>()));
}

bool is_cursor_value(const nlohmann::json& value) {
  return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().size() <= kMaxCursorBytes);
}

}  // namespace

StorageResult<std::size_t> validate_collection_delta(const std::vector<Row>& rows,
                                                     const std::vector<std::string>& removed_ids) {
  // The views point into `rows` and `removed_ids`, which outlive the set.
  std::unordered_set<std::string_view> seen;
  std::string scratch;
  for (const Row& row : rows) {
    if (!storage_id::is_storage_id(row.id) || !seen.insert(row.id).second) return invalid();
    scratch.clear();
    // The text written is thrown away; only whether the value could be written within the limit
    // counts.
    if (!canonical::write_canonical_json(row.value, 0, kMaxRowValueBytes, scratch)) return invalid();
  }
  for (const std::string& id : removed_ids) {
    if (!storage_id::is_storage_id(id) || !seen.insert(id).second) return invalid();
  }
  return rows.size() + removed_ids.size();
}

StorageResult<std::string> validate_commit_request(const CommitRequest& request) {
  if (request.schema_version != 1) return fail(StorageError::schema_unsupported());
  if (!storage_id::is_storage_id(request.workspace_id) || !storage_id::is_storage_id(request.commit_id)) return invalid();
  // The greatest value accepted is 9007199254740991, one below the bound.
  if (request.expected_generation >= kExpectedGenerationBound) return invalid();
  const auto operations = count_operations(request.batch);
  // The limit covers the sum: 1500 upserted records and 501 removed outbox ids make 2001 and are
  // refused, though each collection passes alone.
  if (!operations || *operations > kMaxCommitOperations) return invalid();
  const Batch& batch = request.batch;
  if (batch.account_id && !is_account_id_value(batch.account_id->value)) return invalid();
  if (batch.cursor && !is_cursor_value(batch.cursor->value)) return invalid();

  // One pass measures the batch and writes the payload; a value may reach the depth limit
  // only when counted from the payload's root.
  const auto payload = commit_payload_text(request, kMaxBatchBytes);
  if (!payload) return fail(payload.error());
  return canonical::sha256_hex(*payload);
}

}  // namespace tessavorin::storage
