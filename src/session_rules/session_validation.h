// The session rules, applied by the platform contract to the session commands' requests and
// again by the session vault to requests and stored credentials.
//
// validate_session_scope checks a scope and answers its normal form: schema version 1, account
// id UUID text (lower-cased), backend an https URL of at most 512 bytes without user name,
// password, query or fragment (replaced by its serialization without trailing "/").
// validate_session checks a session against a normalized scope and the current time. Every
// refusal is "INVALID_INPUT" without a revision.
//
// Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform_fields/platform_error.h"
#include "session_rules/session_records.h"

namespace tessavorin::session_rules {

inline constexpr std::size_t kMaxBackendBytes = 512;
inline constexpr std::size_t kMaxEmailCodePoints = 254;
inline constexpr std::size_t kMinTokenBytes = 43;
inline constexpr std::size_t kMaxTokenBytes = 128;
// The session's compact JSON text (session_to_json_bytes) may be at most this long.
inline constexpr std::size_t kMaxSessionBytes = 2048;

// Takes the scope over and answers its normal form. Reads no clock.
platform_contract::PlatformResult<Scope> validate_session_scope(Scope&& scope);

// In order: the user id equals the normalized account id byte for byte (and is UUID text); the
// e-mail has at most 254 code points; the token has 43 to 128 bytes of ASCII letters, digits,
// "_" and "-"; the expiry reads as an RFC 3339 instant whose whole Unix seconds are greater
// than `now`; the session's compact JSON has at most 2048 bytes.
platform_contract::PlatformResult<void> validate_session(const Scope& normalized_scope, const Session& session,
                                                         std::int64_t now);

}  // namespace tessavorin::session_rules
