/*
 * Gives an error its two outward forms, the fixed code text and a JSON object built on that text.
 */
#include "platform_fields/platform_error.h"

namespace tessavorin::platform_contract {

std::string_view PlatformError::code() const {
  switch (kind_) {
    case Kind::InvalidInput: return "INVALID_INPUT";
    case Kind::PlatformUnavailable: return "PLATFORM_UNAVAILABLE";
    case Kind::PlatformOperationFailed: return "PLATFORM_OPERATION_FAILED";
    case Kind::CasConflict: return "CAS_CONFLICT";
    case Kind::WorkspaceInactive: return "WORKSPACE_INACTIVE";
    case Kind::SchemaUnsupported: return "SCHEMA_UNSUPPORTED";
  }
  // Reached only if kind_ holds a value outside the enumerators, since each named kind returns
  // above.
  return "PLATFORM_OPERATION_FAILED";
}

nlohmann::json platform_error_to_json(const PlatformError& error) {
  // nlohmann::json keeps members in byte order, which puts "code" first as required.
  nlohmann::json json = {{"code", error.code()}};
  // An error without a revision yields an object with the code alone, not a null member.
  if (const auto revision = error.current_revision()) json["currentRevision"] = *revision;
  return json;
}

}  // namespace tessavorin::platform_contract
