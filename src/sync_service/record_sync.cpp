/*
 * Applies an account's pushed record changes and serves them back in change order. A push is read
 * completely before storage is touched: a malformed mutation refuses it all, while unacceptable
 * content only marks its own mutation. One transaction then answers the mutations in order as
 * duplicate, rejected, conflict or applied, and an applied one both rewrites the record's row and
 * logs its result for replays. A pull reads those rows above the caller's cursor. The account's
 * row lock, held from the reservation of change numbers to the commit, keeps a pull from seeing a
 * higher number while a lower one is still uncommitted.
 */
#include "sync_service/record_sync.h"

#include <charconv>
#include <cstdint>
#include <set>
#include <vector>

#include "canonical/canonical_json.h"
#include "canonical/canonical_sha256.h"
#include "json/parse.h"
#include "json/read.h"
#include "record_check/record_check.h"
#include "sync_service/request_body.h"

namespace tessavorin::sync_service {
namespace {

using Reply = ApiResult<nlohmann::json>;

// Once read, a mutation has either a refusal or both its canonical content and its schema version.
// The request hash can be empty only beside a refusal.
struct Mutation {
  std::string mutation_id;
  std::string record_id;
  std::int64_t base_version = 0;
  nlohmann::json content;
  std::string canonical_content;  // empty when the content was refused
  int schema_version = 0;
  std::optional<ApiError> refusal;  // the content's refusal, answered as "rejected"
  std::string request_hash;
};

// Everything but contention becomes the same storage failure, including the "account gone" error
// that push raises itself.
base::Unexpected<ApiError> database_failure(const DbError& error) {
  return error.kind == DbError::Kind::Busy ? storage_busy() : storage_failure();
}

// The text must be valid JSON, because parse throws otherwise; push stores only text made by
// canonical_json_string.
nlohmann::json envelope(const std::string& owner, std::int64_t version, const std::string& canonical_content) {
  return {{"ownerId", owner}, {"version", version}, {"content", nlohmann::json::parse(canonical_content)}};
}

nlohmann::json rejected(const std::string& mutation_id, const ApiError& error) {
  return {{"mutationId", mutation_id}, {"status", "rejected"}, {"error", error_body(error)}};
}

// A JSON number that is a whole number from 0 to 2^53 - 1, as the page reads numbers: 1.0 and
// 1 are the same value there.
std::optional<std::uint64_t> safe_count(const nlohmann::json* value) {
  if (!value || !value->is_number()) return std::nullopt;
  if (const auto whole = json::read_unsigned(*value)) {
    if (*whole <= canonical::kMaxSafeInteger) return whole;
    return std::nullopt;
  }
  // An integer that read_unsigned declined is not a float and ends here.
  if (!value->is_number_float()) return std::nullopt;
  const double number = value->get<double>();
  // The negated comparison also catches NaN. The range tests must come before the cast, since
  // converting an out-of-range double to an integer is undefined. Then 3.0 survives the round trip
  // as 3, while 2.5 comes back as 2 and is refused.
  if (!(number >= 0) || number > static_cast<double>(canonical::kMaxSafeInteger) || number != static_cast<double>(static_cast<std::uint64_t>(number))) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(number);
}

// Reads one mutation; a malformed one refuses the whole push.
ApiResult<Mutation> read_mutation(const nlohmann::json& value) {
  if (!value.is_object() || !json::has_only_members(value, {"mutationId", "recordId", "baseVersion", "operation", "content"})) {
    return invalid_input("mutation");
  }
  Mutation mutation;
  const auto* mutation_id = json::find_member(value, "mutationId");
  const auto* mutation_text = mutation_id ? json::read_text(*mutation_id) : nullptr;
  const auto mutation_uuid = mutation_text ? page_uuid(*mutation_text) : std::nullopt;
  if (!mutation_uuid) return fail(400, "INVALID_UUID", "mutationId");
  mutation.mutation_id = *mutation_uuid;
  const auto* record_id = json::find_member(value, "recordId");
  const auto* record_text = record_id ? json::read_text(*record_id) : nullptr;
  const auto record_uuid = record_text ? page_uuid(*record_text) : std::nullopt;
  if (!record_uuid) return fail(400, "INVALID_UUID", "recordId");
  mutation.record_id = *record_uuid;
  const auto* operation = json::find_member(value, "operation");
  const auto* base = json::find_member(value, "baseVersion");
  // A missing or unusable baseVersion becomes UINT64_MAX, which the range test below refuses. What
  // passes is at most 2^53 - 1, so the later cast to a signed integer cannot overflow.
  const std::uint64_t base_version = safe_count(base).value_or(UINT64_MAX);
  const auto* content = json::find_member(value, "content");
  if (!operation || *operation != "upsert" || base_version > canonical::kMaxSafeInteger || !content ||
      !content->is_object()) {
    return invalid_input("mutation");
  }
  mutation.base_version = static_cast<std::int64_t>(base_version);
  mutation.content = *content;

  // The record itself: its schema version 1 or 2, accepted by the record rules every device
  // applies (a record one device refuses would stop every device's pull at it), its id the
  // mutation's record, and its canonical text within the cap.
  const auto* id = json::find_member(*content, "id");
  const auto* id_text = id ? json::read_text(*id) : nullptr;
  // The content's id goes through page_uuid like recordId did, so the comparison below sees both
  // in the same form.
  const auto content_id = id_text ? page_uuid(*id_text) : std::nullopt;
  const auto* schema = json::find_member(*content, "schemaVersion");
  // A missing or fractional schema version becomes 0 and is answered as unsupported.
  const std::uint64_t schema_version = safe_count(schema).value_or(0);
  // The first failing test names the refusal, so an unsupported schema version is reported before
  // any fault the record rules would find.
  if (schema_version != 1 && schema_version != 2) {
    mutation.refusal = ApiError{400, "SCHEMA_UNSUPPORTED", std::nullopt, std::nullopt, std::nullopt};
  } else if (const auto checked = record_check::check_record(*content); !checked) {
    mutation.refusal = ApiError{400, checked.error().code, checked.error().field, std::nullopt, std::nullopt};
  } else if (!content_id || *content_id != mutation.record_id) {
    mutation.refusal = ApiError{400, "INVALID_INPUT", std::string("id"), std::nullopt, std::nullopt};
  } else if (auto text = canonical::canonical_json_string(*content, kMaxRecordBytes); !text) {
    mutation.refusal = ApiError{400, "INVALID_INPUT", std::string("content"), std::nullopt, std::nullopt};
  } else {
    mutation.canonical_content = std::move(*text);
    mutation.schema_version = static_cast<int>(schema_version);
  }
  // The hash covers the ids as page_uuid returned them and the base version as an integer, so a
  // resend with baseVersion 1.0 instead of 1 matches. The device id and the protocol version are
  // left out, so a resend that differs only in those is still the same request.
  const nlohmann::json request = {{"mutationId", mutation.mutation_id},
                                  {"recordId", mutation.record_id},
                                  {"baseVersion", mutation.base_version},
                                  {"operation", "upsert"},
                                  {"content", mutation.content}};
  // A content without canonical text (a number with a fraction, say) has no hash; it is
  // rejected on its own, and its id, never logged, can only match a logged mutation as reused.
  auto hash = canonical::canonical_sha256_hex(request);
  if (hash) {
    mutation.request_hash = std::move(*hash);
  } else if (!mutation.refusal) {
    // Acceptable content must have a hash, because the log compares it when the mutation is sent
    // again; without one the whole push is refused.
    return invalid_input("mutation");
  }
  return mutation;
}

}  // namespace

// The fixed positions rely on uuid_text returning the hyphenated 36-character form: index 14 is
// the version digit and index 19 the variant digit. In "123e4567-e89b-42d3-a456-426614174000" they
// are '4' and 'a', so it passes; the all-zero UUID fails on its version.
std::optional<std::string> page_uuid(std::string_view text) {
  auto uuid = uuid_text(text);
  if (!uuid) return std::nullopt;
  const std::string& lower = *uuid;
  if (lower[14] < '1' || lower[14] > '8') return std::nullopt;
  if (lower[19] != '8' && lower[19] != '9' && lower[19] != 'a' && lower[19] != 'b') return std::nullopt;
  return uuid;
}

// Nineteen digits are enough for the largest 64-bit value, and from_chars reports a larger number
// of that length as out of range. "0" is accepted but "07" is not; "12x" fails because parsing
// stops early, and "-5" because it is negative. pull reads its limit with this too.
std::optional<std::int64_t> read_cursor(std::string_view text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  if (text.size() > 1 && text.front() == '0') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

nlohmann::json RecordSync::capabilities() {
  return {{"protocolVersions", {1, 2}}, {"recordSchemaVersions", {1, 2}}, {"requiredRecordSchema", 1}};
}

ApiResult<nlohmann::json> RecordSync::push(const Caller& caller, int protocol, const std::string& body) {
  auto request = read_object(body, {"protocolVersion", "deviceId", "mutations"});
  if (!request) return base::unexpected(request.error());
  const auto* version = json::find_member(*request, "protocolVersion");
  // An empty optional compares unequal, so a version that read_unsigned cannot read is refused
  // like a mismatched one.
  if (!version || json::read_unsigned(*version) != static_cast<std::uint64_t>(protocol)) {
    return invalid_input("protocolVersion");
  }
  const auto* device = json::find_member(*request, "deviceId");
  const auto* device_text = device ? json::read_text(*device) : nullptr;
  const auto device_id = device_text ? page_uuid(*device_text) : std::nullopt;
  if (!device_id) return fail(400, "INVALID_UUID", "deviceId");
  const auto* list = json::find_member(*request, "mutations");
  // The size is tested before any mutation is read, which bounds the work of the loop below.
  if (!list || !list->is_array() || list->size() > kMaxPushMutations) return invalid_input("mutations");
  std::vector<Mutation> mutations;
  std::set<std::string> ids;
  for (const auto& value : *list) {
    auto mutation = read_mutation(value);
    if (!mutation) return base::unexpected(mutation.error());
    // One result per mutation id: a repeated id would make the reply one the page refuses.
    if (!ids.insert(mutation->mutation_id).second) return invalid_input("mutations");
    mutations.push_back(std::move(*mutation));
  }
  // An empty push is answered without a transaction, so it neither locks the account nor reserves
  // numbers.
  if (mutations.empty()) return nlohmann::json{{"results", nlohmann::json::array()}};

  const std::int64_t now = clock_.now_ms();
  const auto count = static_cast<std::int64_t>(mutations.size());
  auto outcome = with_transaction<nlohmann::json>(database_, [&](Connection& c) -> DbResult<nlohmann::json> {
    // Lock the account and reserve the change numbers before anything else.
    auto reserved = c.query("UPDATE accounts SET change_seq = change_seq + ? WHERE id = ? RETURNING change_seq",
                            {count, caller.account_id});
    if (!reserved) return base::unexpected(reserved.error());
    if (reserved->empty()) return base::unexpected(DbError{DbError::Kind::Io, "account gone"});
    // The update returns the last reserved number. If change_seq was 40 and three mutations came,
    // it returns 43, and 43 - 3 + 1 makes 41 the first, leaving 41, 42 and 43 for this push.
    std::int64_t next_seq = reserved->front().integer(0) - count + 1;
    nlohmann::json results = nlohmann::json::array();
    for (const auto& mutation : mutations) {
      // A number is used up even when the mutation is not applied. The gaps do no harm, because
      // pull relies on the order of the numbers and not on their being consecutive.
      const std::int64_t seq = next_seq++;
      // The log is consulted before the refusal and version tests, so a resent mutation gets its
      // first outcome back. One applied on base 4 as version 5 would otherwise be called a
      // conflict when sent again.
      auto logged = c.query(
          "SELECT request_hash, result_version, content FROM mutations WHERE account_id = ? AND mutation_id = ?",
          {caller.account_id, mutation.mutation_id});
      if (!logged) return base::unexpected(logged.error());
      if (!logged->empty()) {
        const auto& row = logged->front();
        // The same id with a different hash is a different request under a used id, so it must not
        // be passed off as a duplicate.
        if (row.text(0) != mutation.request_hash) {
          results.push_back(rejected(mutation.mutation_id, ApiError{409, "MUTATION_REUSED", std::string("mutationId"),
                                                                    std::nullopt, std::nullopt}));
        } else {
          // The version and content come from the log, so they show what this mutation produced
          // even if the record has changed since.
          results.push_back({{"mutationId", mutation.mutation_id},
                             {"status", "duplicate"},
                             {"record", envelope(caller.account_id, row.integer(1), row.text(2))}});
        }
        continue;
      }
      if (mutation.refusal) {
        results.push_back(rejected(mutation.mutation_id, *mutation.refusal));
        continue;
      }
      // The content itself is acceptable, but protocol 1 carries only schema 1; refusing it here
      // leaves the other mutations of the push unaffected.
      if (protocol == 1 && mutation.schema_version != 1) {
        results.push_back(rejected(mutation.mutation_id, ApiError{400, "SCHEMA_UNSUPPORTED", std::nullopt,
                                                                  std::nullopt, std::nullopt}));
        continue;
      }
      auto current = c.query(
          "SELECT version, schema_version, content FROM records WHERE account_id = ? AND record_id = ?",
          {caller.account_id, mutation.record_id});
      if (!current) return base::unexpected(current.error());
      // A record that does not exist counts as version 0, so creating one takes a baseVersion of
      // 0.
      const std::int64_t current_version = current->empty() ? 0 : current->front().integer(0);
      // A base above the current version names a version the record has not reached, so the
      // mutation is rejected and no record is sent with the answer.
      if (mutation.base_version > current_version) {
        results.push_back(rejected(mutation.mutation_id, ApiError{409, "VERSION_CONFLICT", std::string("baseVersion"),
                                                                  std::nullopt, std::nullopt}));
        continue;
      }
      if (mutation.base_version < current_version) {
        // A row exists here: the current version exceeds a base that is at least 0, so it cannot
        // be the 0 of an absent record.
        const auto& row = current->front();
        if (protocol == 1 && row.integer(1) != 1) {
          // The page under protocol 1 would refuse the whole reply for a schema-2 record.
          results.push_back(rejected(mutation.mutation_id, ApiError{409, "SCHEMA_UNSUPPORTED", std::nullopt,
                                                                    std::nullopt, std::nullopt}));
        } else {
          // Unlike a rejection, a conflict carries the current record, so the client has the
          // version and content it must build on.
          results.push_back({{"mutationId", mutation.mutation_id},
                             {"status", "conflict"},
                             {"record", envelope(caller.account_id, current_version, row.text(2))},
                             {"error", {{"code", "VERSION_CONFLICT"}, {"field", "baseVersion"}}}});
        }
        continue;
      }
      // The base equals the current version here. Later mutations of the same push see this write:
      // two for one record with bases 4 and 5 both apply, while two with base 4 give one applied
      // and one conflict.
      const std::int64_t applied_version = current_version + 1;
      // Overwriting change_seq moves the record to its newest place in the pull order, so a pull
      // meets it once, at its latest change, and not once per version.
      auto stored = c.query(
          "INSERT INTO records (account_id, record_id, version, schema_version, content, change_seq, updated_at) "
          "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (account_id, record_id) DO UPDATE SET version = excluded.version, "
          "schema_version = excluded.schema_version, content = excluded.content, change_seq = excluded.change_seq, "
          "updated_at = excluded.updated_at",
          {caller.account_id, mutation.record_id, applied_version, std::int64_t{mutation.schema_version},
           mutation.canonical_content, seq, now});
      if (!stored) return base::unexpected(stored.error());
      // Logged in the transaction that stores the record, so neither can be committed without the
      // other. The content is copied because the record's row will be overwritten by later
      // versions.
      auto logged_now = c.query(
          "INSERT INTO mutations (account_id, mutation_id, request_hash, record_id, result_version, content, device_id, "
          "applied_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
          {caller.account_id, mutation.mutation_id, mutation.request_hash, mutation.record_id, applied_version,
           mutation.canonical_content, *device_id, now});
      if (!logged_now) return base::unexpected(logged_now.error());
      results.push_back({{"mutationId", mutation.mutation_id},
                         {"status", "applied"},
                         {"record", envelope(caller.account_id, applied_version, mutation.canonical_content)}});
    }
    return nlohmann::json{{"results", std::move(results)}};
  });
  // A storage error replaces the whole reply, including results already worked out for earlier
  // mutations.
  if (!outcome) return database_failure(outcome.error());
  return std::move(*outcome);
}

ApiResult<nlohmann::json> RecordSync::pull(const Caller& caller, int protocol,
                                           const std::map<std::string, std::string>& query) {
  std::int64_t cursor = 0;
  if (const auto found = query.find("cursor"); found != query.end()) {
    const auto value = read_cursor(found->second);
    if (!value) return invalid_input("cursor");
    // Without a cursor the pull starts after change number 0.
    cursor = *value;
  }
  std::int64_t limit = kMaxPullRecords;
  if (const auto found = query.find("limit"); found != query.end()) {
    const auto value = read_cursor(found->second);
    if (!value || *value < 1) return invalid_input("limit");
    // A limit above the cap is lowered without an error, whereas 0 is refused above.
    limit = std::min<std::int64_t>(*value, kMaxPullRecords);
  }
  auto lease = database_.acquire();
  if (!lease) return database_failure(lease.error());
  // Comparing schema_version with the protocol number keeps schema 2 records from a protocol 1
  // client. One row beyond the limit is fetched only to learn whether more remain.
  auto rows = (*lease)->query(
      "SELECT version, content, change_seq FROM records WHERE account_id = ? AND change_seq > ? AND schema_version <= ? "
      "ORDER BY change_seq LIMIT ?",
      {caller.account_id, cursor, std::int64_t{protocol}, limit + 1});
  if (!rows) return database_failure(rows.error());
  nlohmann::json records = nlohmann::json::array();
  std::int64_t next = cursor;
  std::size_t bytes = 0;
  std::size_t taken = 0;
  for (const auto& row : *rows) {
    if (static_cast<std::int64_t>(taken) == limit) break;
    const std::size_t size = row.text(1).size();
    // The first record is taken whatever its size; otherwise one larger than the byte cap would
    // return an empty page with an unchanged cursor, and the client could never get past it. Only
    // the content text is counted, not the envelope around it.
    if (taken > 0 && bytes + size > kMaxPullBytes) break;
    bytes += size;
    records.push_back(envelope(caller.account_id, row.integer(0), row.text(1)));
    // The cursor follows the last record taken, so one left out by either cap comes first in the
    // next pull. With no rows it stays as it was sent.
    next = row.integer(2);
    ++taken;
  }
  // With a limit of 2 and three rows fetched, two are taken and hasMore is true; stopping at the
  // byte cap has the same effect. The cursor is sent as text, which keeps a 64-bit number exact in
  // clients that read JSON numbers as doubles.
  return nlohmann::json{
      {"records", std::move(records)}, {"nextCursor", std::to_string(next)}, {"hasMore", taken < rows->size()}};
}

}  // namespace tessavorin::sync_service
