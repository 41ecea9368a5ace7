// The request of "storage_commit" as typed records, and their readers. Every record refuses a
// member it does not know and a member of the wrong JSON type; integers are JSON integers (a
// fraction, an exponent, a minus sign or a text makes the reading fail). Readers move the row
// values out of the parsed request instead of copying them.
//
// Plain values and pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "storage/row.h"
#include "storage/storage_error.h"

namespace tessavorin::storage {

// Sets one workspace field; the value may be null.
struct SetValue {
  nlohmann::json value;
};

// The change of one row collection: rows to insert or replace, then ids to remove.
struct Delta {
  std::vector<Row> upsert;
  std::vector<std::string> remove;
};

// The change of the append-only revisions: an existing revision may only be re-sent unchanged.
struct Revisions {
  std::vector<Row> append;
  std::vector<std::string> remove;
};

// The changes of one commit; an absent member changes nothing.
struct Batch {
  std::optional<SetValue> account_id;
  std::optional<Delta> records;
  std::optional<Revisions> revisions;
  std::optional<Delta> outbox;
  std::optional<Delta> conflicts;
  std::optional<SetValue> settings;
  std::optional<SetValue> cursor;
};

struct CommitRequest {
  std::uint32_t schema_version = 0;
  std::string workspace_id;
  std::string commit_id;
  std::uint64_t expected_generation = 0;
  Batch batch;
};

// Readers of each record's JSON form; any failure is INVALID_INPUT.
StorageResult<Row> parse_row(nlohmann::json&& value);                // {"id": text, "value": any}
StorageResult<Delta> parse_delta(nlohmann::json&& value);            // {"upsert": [Row], "remove": [text]}
StorageResult<Revisions> parse_revisions(nlohmann::json&& value);    // {"append": [Row], "remove": [text]}
StorageResult<SetValue> parse_set_value(nlohmann::json&& value);     // {"value": any}
StorageResult<Batch> parse_batch(nlohmann::json&& value);            // "accountId", "records", "revisions",
                                                                     // "outbox", "conflicts", "settings", "cursor"
// {"schemaVersion": u32, "workspaceId": text, "commitId": text, "expectedGeneration": u64,
// "batch": Batch}, all required.
StorageResult<CommitRequest> parse_commit_request(nlohmann::json&& request);

}  // namespace tessavorin::storage
