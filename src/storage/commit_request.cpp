/*
 * Reads a parsed JSON request into typed records, from the outside in: parse_commit_request reads
 * the scalar members and passes the batch to parse_batch, which sends the members it finds to the
 * delta, revisions and set-value readers. Each record first refuses unknown member names, then
 * looks up the ones it needs. Row and field values are moved out of the JSON tree, so a request
 * can be read only once, even when the reading fails.
 */
#include "storage/commit_request.h"

#include <utility>

#include "json/read.h"

namespace tessavorin::storage {
namespace {

base::Unexpected<StorageError> unreadable() { return fail(StorageError::invalid_input()); }

// An absent member arrives as a null pointer and fails like a value of the wrong type, so callers
// can pass a lookup result straight in. The text is copied, not moved.
StorageResult<std::string> read_required_text(const nlohmann::json* value) {
  const std::string* text = value ? json::read_text(*value) : nullptr;
  if (text == nullptr) return unreadable();
  return *text;
}

// The list is not const because parse_row moves values out of its elements. The first bad row ends
// the reading, with the rows before it already emptied.
StorageResult<std::vector<Row>> read_rows(nlohmann::json* list) {
  if (list == nullptr || !list->is_array()) return unreadable();
  std::vector<Row> rows;
  rows.reserve(list->size());
  for (nlohmann::json& element : *list) {
    auto row = parse_row(std::move(element));
    if (!row) return fail(row.error());
    rows.push_back(std::move(*row));
  }
  return rows;
}

// An empty array is valid and gives no ids; a single element that is not a text fails the whole
// list.
StorageResult<std::vector<std::string>> read_ids(const nlohmann::json* list) {
  if (list == nullptr || !list->is_array()) return unreadable();
  std::vector<std::string> ids;
  ids.reserve(list->size());
  for (const nlohmann::json& element : *list) {
    const std::string* id = json::read_text(element);
    if (id == nullptr) return unreadable();
    ids.push_back(*id);
  }
  return ids;
}

// Reads the optional member `name` of `batch` with `parse` into `field`.
template <class Record, class Parse>
StorageResult<void> read_optional(nlohmann::json& batch, const char* name, Parse parse, std::optional<Record>& field) {
  nlohmann::json* member = json::find_member(batch, name);
  // Absence is a success that leaves the field empty, so callers can tell "not sent" from a value
  // that was sent as null.
  if (member == nullptr) return {};
  auto record = parse(std::move(*member));
  if (!record) return fail(record.error());
  field = std::move(*record);
  return {};
}

}  // namespace

StorageResult<Row> parse_row(nlohmann::json&& value) {
  if (!json::has_only_members(value, {"id", "value"})) return unreadable();
  auto id = read_required_text(json::find_member(value, "id"));
  nlohmann::json* row_value = json::find_member(value, "value");
  // A null value counts as present: {"id": "a", "value": null} gives a row, while {"id": "a"} is
  // refused.
  if (!id || row_value == nullptr) return unreadable();
  return Row{std::move(*id), std::move(*row_value)};
}

StorageResult<Delta> parse_delta(nlohmann::json&& value) {
  if (!json::has_only_members(value, {"upsert", "remove"})) return unreadable();
  auto upsert = read_rows(json::find_member(value, "upsert"));
  auto remove = read_ids(json::find_member(value, "remove"));
  // Both lists are required, even when one is empty, so {"upsert": []} alone is refused.
  if (!upsert || !remove) return unreadable();
  return Delta{std::move(*upsert), std::move(*remove)};
}

StorageResult<Revisions> parse_revisions(nlohmann::json&& value) {
  if (!json::has_only_members(value, {"append", "remove"})) return unreadable();
  auto append = read_rows(json::find_member(value, "append"));
  auto remove = read_ids(json::find_member(value, "remove"));
  if (!append || !remove) return unreadable();
  return Revisions{std::move(*append), std::move(*remove)};
}

StorageResult<SetValue> parse_set_value(nlohmann::json&& value) {
  if (!json::has_only_members(value, {"value"})) return unreadable();
  nlohmann::json* member = json::find_member(value, "value");
  if (member == nullptr) return unreadable();
  return SetValue{std::move(*member)};
}

StorageResult<Batch> parse_batch(nlohmann::json&& value) {
  if (!json::has_only_members(value, {"accountId", "records", "revisions", "outbox", "conflicts", "settings", "cursor"})) {
    return unreadable();
  }
  Batch batch;
  // The chain stops at the first member that fails. An empty object passes and gives a batch
  // without changes.
  if (!read_optional(value, "accountId", parse_set_value, batch.account_id) ||
      !read_optional(value, "records", parse_delta, batch.records) ||
      !read_optional(value, "revisions", parse_revisions, batch.revisions) ||
      !read_optional(value, "outbox", parse_delta, batch.outbox) ||
      !read_optional(value, "conflicts", parse_delta, batch.conflicts) ||
      !read_optional(value, "settings", parse_set_value, batch.settings) ||
      !read_optional(value, "cursor", parse_set_value, batch.cursor)) {
    return unreadable();
  }
  return batch;
}

StorageResult<CommitRequest> parse_commit_request(nlohmann::json&& request) {
  if (!json::has_only_members(request, {"schemaVersion", "workspaceId", "commitId", "expectedGeneration", "batch"})) {
    return unreadable();
  }
  const nlohmann::json* schema_version = json::find_member(request, "schemaVersion");
  const nlohmann::json* expected_generation = json::find_member(request, "expectedGeneration");
  nlohmann::json* batch_member = json::find_member(request, "batch");
  // A missing member and an unreadable number both end as nullopt, so the one check below covers
  // both cases.
  const auto version = schema_version ? json::read_unsigned32(*schema_version) : std::nullopt;
  const auto generation = expected_generation ? json::read_unsigned(*expected_generation) : std::nullopt;
  auto workspace_id = read_required_text(json::find_member(request, "workspaceId"));
  auto commit_id = read_required_text(json::find_member(request, "commitId"));
  if (!version || !generation || !workspace_id || !commit_id || batch_member == nullptr) return unreadable();
  // The batch is read last, so its values are moved out only after the scalar members have proved
  // readable.
  auto batch = parse_batch(std::move(*batch_member));
  if (!batch) return fail(batch.error());
  return CommitRequest{*version, std::move(*workspace_id), std::move(*commit_id), *generation, std::move(*batch)};
}

}  // namespace tessavorin::storage
