/*
 * Reads, checks and writes a request that carries nothing but its schema version.
 */
#include "platform_contract/version_request.h"

namespace tessavorin::platform_contract {
namespace {

// Even a single member goes through a table, so the shared codec handles this record like the
// larger ones.
constexpr std::array kVersionMembers = {required_member<&Version::schema_version>("schemaVersion")};
constexpr auto kVersionDescription = describe_record<Version>("Version", kVersionMembers);

}  // namespace

const RecordDescription<Version>& describe(std::type_identity<Version>) { return kVersionDescription; }

PlatformResult<Version> parse_version_request(nlohmann::json&& request) {
  auto version = read_record<Version>(std::move(request));
  // Both a malformed request and an unsupported version end in the same error, the first here and
  // the second in check_version_request.
  if (!version) return fail(PlatformError::invalid_input());
  return std::move(*version);
}

PlatformResult<void> check_version_request(const Version& version) { return require(version.schema_version == 1); }

nlohmann::json version_request_to_json(const Version& version) { return write_record(version); }

}  // namespace tessavorin::platform_contract
