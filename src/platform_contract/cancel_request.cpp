/*
 * Carries a cancel request from JSON to a checked record and back, with one member table driving
 * both directions. Reading settles shape and member kinds only, so check_cancel_request has to run
 * before the record is used or written out.
 */
#include "platform_contract/cancel_request.h"

#include <string_view>
#include <unordered_set>

#include "platform_contract/reminder_limits.h"
#include "platform_fields/field_rules.h"

namespace tessavorin::platform_contract {
namespace {

constexpr std::array kCancelMembers = {
    required_member<&Cancel::schema_version>("schemaVersion"),
    required_member<&Cancel::workspace_id>("workspaceId"),
    required_member<&Cancel::expected_revision>("expectedRevision"),
    required_member<&Cancel::ids>("ids"),
};
constexpr auto kCancelDescription = describe_record<Cancel>("Cancel", kCancelMembers);

}  // namespace

const RecordDescription<Cancel>& describe(std::type_identity<Cancel>) { return kCancelDescription; }

PlatformResult<Cancel> parse_cancel_request(nlohmann::json&& request) {
  auto cancel = read_record<Cancel>(std::move(request));
  // The reader's own description of the fault is dropped here; the caller learns only that the
  // request was refused.
  if (!cancel) return fail(PlatformError::invalid_input());
  return std::move(*cancel);
}

PlatformResult<void> check_cancel_request(const Cancel& cancel) {
  if (cancel.schema_version != 1) return fail(PlatformError::invalid_input());
  if (auto id = check_platform_id(cancel.workspace_id); !id) return id;
  if (cancel.expected_revision >= kRevisionBound) return fail(PlatformError::invalid_input());
  // Tested before the loop, so the set below never holds more than 256 entries. An empty list
  // passes.
  if (cancel.ids.size() > kMaxPlanItems) return fail(PlatformError::invalid_input());
  // The views point into cancel.ids, which outlives the set and is not changed meanwhile, so no id
  // is copied.
  std::unordered_set<std::string_view> seen;
  seen.reserve(cancel.ids.size());
  for (const std::string& id : cancel.ids) {
    if (auto valid = check_platform_id(id); !valid) return valid;
    if (!seen.insert(id).second) return fail(PlatformError::invalid_input());
  }
  return {};
}

nlohmann::json cancel_request_to_json(const Cancel& cancel) { return write_record(cancel); }

}  // namespace tessavorin::platform_contract
