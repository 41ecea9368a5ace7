// The stored form of a session: the credential's target name derived from the normalized
// scope, the blob text (`StoredSession`) and the check that decides whether a stored blob still
// holds a usable session of its scope.
//
// StoredSession is compact JSON with members in byte order of their names: "accountId",
// "backend", "schemaVersion" (1) and "session" (as session_to_json writes it).
//
// Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "session_rules/session_records.h"
#include "windows_api/secret_bytes.h"

namespace tessavorin::windows_vault {

// Nesting allowed in a stored blob; deeper blobs are no JSON value to the vault.
inline constexpr std::size_t kMaxStoredSessionDepth = 64;

// "Tessavorin/session/v1/" and the canonical SHA-256 of {accountId, backend, schemaVersion 1}
// of the normalized scope; nullopt when the canonical writer refuses the scope.
std::optional<std::string> session_credential_target(const session_rules::Scope& normalized_scope);

// The StoredSession text of a session of the normalized scope, in a buffer of its own.
windows_api::SecretBytes stored_session_blob(const session_rules::Scope& normalized_scope,
                                             const session_rules::Session& session);

// Reads `blob` as one JSON value (whitespace around it allowed), then overwrites `blob` with
// zeros whether or not it read.
std::optional<nlohmann::json> parse_stored_session_blob(windows_api::SecretBytes& blob);

// Takes the parsed blob over and answers its session when it is an object whose
// "schemaVersion" is the integer 1, whose "backend" and "accountId" equal the normalized
// scope's byte for byte, and whose "session" reads as a Session that validate_session accepts
// at `now`. Other members are ignored.
std::optional<session_rules::Session> check_stored_session(const session_rules::Scope& normalized_scope,
                                                          nlohmann::json&& stored, std::int64_t now);

}  // namespace tessavorin::windows_vault
