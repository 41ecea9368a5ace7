// PlatformError is the error value of every platform command (and of every own command but the
// storage commands and "native_capabilities"): one upper-case code and, only where a reminder
// journal's revision check failed, the revision the journal is at. Its JSON form is all the
// page learns; no message text ever leaves the host.
//
// A plain value; thread-safe to copy.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/expected.h"

namespace tessavorin::platform_contract {

class PlatformError {
 public:
  enum class Kind {
    InvalidInput,
    PlatformUnavailable,
    PlatformOperationFailed,
    CasConflict,
    WorkspaceInactive,
    SchemaUnsupported,
  };

  static PlatformError invalid_input() { return {Kind::InvalidInput, std::nullopt}; }
  static PlatformError platform_unavailable() { return {Kind::PlatformUnavailable, std::nullopt}; }
  static PlatformError platform_operation_failed() { return {Kind::PlatformOperationFailed, std::nullopt}; }
  static PlatformError cas_conflict(std::uint64_t current_revision) { return {Kind::CasConflict, current_revision}; }
  static PlatformError workspace_inactive() { return {Kind::WorkspaceInactive, std::nullopt}; }
  static PlatformError schema_unsupported() { return {Kind::SchemaUnsupported, std::nullopt}; }

  Kind kind() const { return kind_; }
  // "INVALID_INPUT", "PLATFORM_UNAVAILABLE", "PLATFORM_OPERATION_FAILED", "CAS_CONFLICT",
  // "WORKSPACE_INACTIVE" or "SCHEMA_UNSUPPORTED".
  std::string_view code() const;
  // Present only with CAS_CONFLICT.
  std::optional<std::uint64_t> current_revision() const { return current_revision_; }

  bool operator==(const PlatformError&) const = default;

 private:
  PlatformError(Kind kind, std::optional<std::uint64_t> current_revision)
      : kind_(kind), current_revision_(current_revision) {}

  Kind kind_;
  std::optional<std::uint64_t> current_revision_;
};

// The result of a platform operation: its value, or the PlatformError that explains its absence.
template <class T>
using PlatformResult = base::Expected<T, PlatformError>;

inline base::Unexpected<PlatformError> fail(PlatformError error) { return {error}; }

// Success, or the contract's one refusal, for a test that holds or not.
inline PlatformResult<void> require(bool holds) {
  if (holds) return {};
  return fail(PlatformError::invalid_input());
}

// The JSON form: "code", then "currentRevision" only when present; no other member.
nlohmann::json platform_error_to_json(const PlatformError& error);

}  // namespace tessavorin::platform_contract
