/*
 * Reads, checks and writes the status request, whose two members are described by one table for
 * both directions.
 */
#include "platform_contract/status_request.h"

#include "platform_fields/field_rules.h"

namespace tessavorin::platform_contract {
namespace {

constexpr std::array kStatusMembers = {
    required_member<&Status::schema_version>("schemaVersion"),
    required_member<&Status::workspace_id>("workspaceId"),
};
constexpr auto kStatusDescription = describe_record<Status>("Status", kStatusMembers);

}  // namespace

const RecordDescription<Status>& describe(std::type_identity<Status>) { return kStatusDescription; }

// The reader's failure is passed on with its description, unlike in parse_cancel_request; the gate
// replaces it.
ReadResult<Status> parse_status_request(nlohmann::json&& request) { return read_record<Status>(std::move(request)); }

PlatformResult<void> check_status_request(const Status& status) {
  // A default-constructed Status has version 0, so a record that was never filled in is refused
  // here.
  if (status.schema_version != 1) return fail(PlatformError::invalid_input());
  return check_platform_id(status.workspace_id);
}

nlohmann::json status_request_to_json(const Status& status) { return write_record(status); }

}  // namespace tessavorin::platform_contract
