/*
 * Turns a commit request into the canonical JSON text of its payload, appending to a single
 * string, and can also give the batch as a JSON value. commit_payload_text writes the outer
 * members itself and hands the batch to write_batch, which goes down through write_delta to
 * write_rows and write_ids. These writers share the output string, and a depth that grows with the
 * nesting is passed down to the value writers. A refusal from below travels up unchanged until
 * commit_payload_text turns it into INVALID_INPUT and drops the partial text.
 */
#include "storage/commit_payload.h"

#include <optional>
#include <string_view>

#include "canonical/canonical_json.h"

namespace tessavorin::storage {
namespace {

using Written = base::Expected<void, canonical::Refusal>;

// Writers of the batch's parts at a given depth. Their member names are ASCII letters, which
// need no escaping, and each object writes them in ascending order, as the canonical form does.

Written write_ids(const std::vector<std::string>& ids, std::string& out) {
  out += '[';
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) out += ',';
    // Ids are written without a cap, so a long list is not stopped midway; commit_payload_text
    // measures the finished batch instead.
    if (auto written = canonical::write_canonical_string(ids[i], canonical::kNoCap, out); !written) return written;
  }
  out += ']';
  return {};
}

Written write_rows(const std::vector<Row>& rows, std::size_t depth, std::uint64_t cap, std::string& out) {
  out += '[';
  for (std::size_t i = 0; i < rows.size(); ++i) {
    out += i > 0 ? ",{\"id\":" : "{\"id\":";
    if (auto written = canonical::write_canonical_string(rows[i].id, cap, out); !written) return written;
    out += ",\"value\":";
    // The given depth is that of the array, so a row object lies at depth + 1 and its value at
    // depth + 2. In a commit's payload the array is at 3 and a row value at 5.
    if (auto written = canonical::write_canonical_json(rows[i].value, depth + 2, cap, out); !written) return written;
    out += '}';
  }
  out += ']';
  return {};
}

// {"remove": [...], <rows_name>: [...]} when the rows sort after "remove", else rows first.
Written write_delta(std::string_view rows_name, const std::vector<Row>& rows, const std::vector<std::string>& removed,
                    std::size_t depth, std::uint64_t cap, std::string& out) {
  // The name decides the order: "append" sorts before "remove", so revisions write their rows
  // first, while "upsert" sorts after it and comes second. Swapping them would change the text and
  // any hash taken over it.
  const bool rows_first = rows_name < std::string_view("remove");
  const auto rows_member = [&]() -> Written {
    out += '"';
    out += rows_name;
    out += "\":";
    return write_rows(rows, depth + 1, cap, out);
  };
  out += '{';
  if (rows_first) {
    if (auto written = rows_member(); !written) return written;
    out += ',';
  }
  out += "\"remove\":";
  if (auto written = write_ids(removed, out); !written) return written;
  if (!rows_first) {
    out += ',';
    if (auto written = rows_member(); !written) return written;
  }
  out += '}';
  return {};
}

Written write_set_value(const SetValue& set, std::size_t depth, std::uint64_t cap, std::string& out) {
  out += "{\"value\":";
  if (auto written = canonical::write_canonical_json(set.value, depth + 1, cap, out); !written) return written;
  out += '}';
  return {};
}

Written write_batch(const Batch& batch, std::size_t depth, std::uint64_t cap, std::string& out) {
  const std::size_t inner = depth + 1;
  bool first = true;
  // Opens the object with the first member and puts a comma before later ones, so absent members
  // leave no stray comma.
  const auto name = [&](std::string_view member) {
    out += first ? "{\"" : ",\"";
    first = false;
    out += member;
    out += "\":";
  };
  const auto set_value = [&](std::string_view member, const std::optional<SetValue>& set) -> Written {
    if (!set) return {};
    name(member);
    return write_set_value(*set, inner, cap, out);
  };
  const auto delta = [&](std::string_view member, const std::optional<Delta>& change) -> Written {
    if (!change) return {};
    name(member);
    return write_delta("upsert", change->upsert, change->remove, inner, cap, out);
  };
  const auto revisions = [&](const std::optional<Revisions>& change) -> Written {
    if (!change) return {};
    name("revisions");
    return write_delta("append", change->append, change->remove, inner, cap, out);
  };
  // Members in ascending order of their names.
  Written written = set_value("accountId", batch.account_id);
  // Once a member is refused, `written` stays false and the remaining calls are skipped.
  if (written) written = delta("conflicts", batch.conflicts);
  if (written) written = set_value("cursor", batch.cursor);
  if (written) written = delta("outbox", batch.outbox);
  if (written) written = delta("records", batch.records);
  if (written) written = revisions(batch.revisions);
  if (written) written = set_value("settings", batch.settings);
  if (!written) return written;
  // With no member present the opening brace was never written, so an empty batch has to become
  // "{}" here.
  out += first ? "{}" : "}";
  return {};
}

nlohmann::json rows_to_json(const std::vector<Row>& rows) {
  nlohmann::json list = nlohmann::json::array();
  for (const Row& row : rows) list.push_back({{"id", row.id}, {"value", row.value}});
  return list;
}

nlohmann::json delta_to_json(const char* rows_name, const std::vector<Row>& rows, const std::vector<std::string>& removed) {
  nlohmann::json delta = nlohmann::json::object();
  delta[rows_name] = rows_to_json(rows);
  delta["remove"] = removed;
  return delta;
}

}  // namespace

nlohmann::json batch_to_json(const Batch& batch) {
  // Starting from an object makes an empty batch {} rather than null. nlohmann::json sorts its
  // keys, so the order of the assignments does not matter, unlike in write_batch.
  nlohmann::json json = nlohmann::json::object();
  if (batch.account_id) json["accountId"] = {{"value", batch.account_id->value}};
  if (batch.records) json["records"] = delta_to_json("upsert", batch.records->upsert, batch.records->remove);
  if (batch.revisions) json["revisions"] = delta_to_json("append", batch.revisions->append, batch.revisions->remove);
  if (batch.outbox) json["outbox"] = delta_to_json("upsert", batch.outbox->upsert, batch.outbox->remove);
  if (batch.conflicts) json["conflicts"] = delta_to_json("upsert", batch.conflicts->upsert, batch.conflicts->remove);
  if (batch.settings) json["settings"] = {{"value", batch.settings->value}};
  if (batch.cursor) json["cursor"] = {{"value", batch.cursor->value}};
  return json;
}

StorageResult<std::string> commit_payload_text(const CommitRequest& request, std::uint64_t batch_cap) {
  std::string out = "{\"batch\":";
  // The prefix is 9 bytes long, so a batch_cap of 100 gives a cap of 109 on the whole string. A
  // sum that would pass kNoCap is held at kNoCap instead of wrapping round.
  const std::size_t batch_start = out.size();
  // The batch lies at depth 1 of the payload; its cap counts its own bytes only.
  const std::uint64_t cap = batch_cap > canonical::kNoCap - batch_start ? canonical::kNoCap : batch_start + batch_cap;
  // The size is measured again after writing because ids, member names and punctuation are
  // appended without a look at the cap.
  if (!write_batch(request.batch, 1, cap, out) || out.size() - batch_start > batch_cap) {
    return fail(StorageError::invalid_input());
  }
  out += ",\"expectedGeneration\":";
  out += std::to_string(request.expected_generation);
  out += ",\"schemaVersion\":";
  out += std::to_string(request.schema_version);
  out += ",\"workspaceId\":";
  // The workspace id comes after the batch and does not count towards batch_cap.
  if (!canonical::write_canonical_string(request.workspace_id, canonical::kNoCap, out)) {
    return fail(StorageError::invalid_input());
  }
  out += '}';
  return out;
}

}  // namespace tessavorin::storage
