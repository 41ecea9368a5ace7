/*
 * Holds sessions to fixed rules in two steps: a scope is checked and rewritten to its normal form,
 * then a session is checked against that form and the caller's clock. The order matters, because
 * the second step compares the account id without folding its case. Each failed check ends at once
 * with the same error, so the caller can't tell which rule refused.
 */
#include "session_rules/session_validation.h"

#include <algorithm>

#include "platform_fields/field_rules.h"
#include "platform_fields/rfc3339.h"
#include "session_rules/backend_url.h"

namespace tessavorin::session_rules {
namespace {

using platform_contract::fail;
using platform_contract::PlatformError;
using platform_contract::PlatformResult;

bool is_token_byte(char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
         byte == '_' || byte == '-';
}

void lower_ascii(std::string& text) {
  for (char& byte : text) {
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
  }
}

}  // namespace

PlatformResult<Scope> validate_session_scope(Scope&& scope) {
  if (scope.schema_version != 1) return fail(PlatformError::invalid_input());
  if (!platform_contract::is_uuid_text(scope.account_id)) return fail(PlatformError::invalid_input());
  // The limit applies to the text as received, so 513 bytes are refused even if the normal form
  // would be shorter.
  if (scope.backend.size() > kMaxBackendBytes) return fail(PlatformError::invalid_input());
  if (platform_contract::has_control_code_point(scope.backend)) return fail(PlatformError::invalid_input());
  auto backend = normalize_backend(scope.backend);
  if (!backend) return fail(PlatformError::invalid_input());
  scope.backend = std::move(*backend);
  lower_ascii(scope.account_id);
  return std::move(scope);
}

PlatformResult<void> validate_session(const Scope& normalized_scope, const Session& session, std::int64_t now) {
  // Since the scope's id is already lower-cased, a user id with upper-case letters is refused here
  // even when it names the same UUID.
  if (session.user.id != normalized_scope.account_id || !platform_contract::is_uuid_text(session.user.id)) {
    return fail(PlatformError::invalid_input());
  }
  if (platform_contract::count_code_points(session.user.email) > kMaxEmailCodePoints) {
    return fail(PlatformError::invalid_input());
  }
  const std::string& token = session.token;
  if (token.size() < kMinTokenBytes || token.size() > kMaxTokenBytes || !std::all_of(token.begin(), token.end(), is_token_byte)) {
    return fail(PlatformError::invalid_input());
  }
  const auto expires_at = platform_contract::parse_rfc3339(session.expires_at);
  // With now at 1000, an expiry at 1000 is refused and 1001 is the earliest accepted.
  if (!expires_at || expires_at->unix_seconds <= now) return fail(PlatformError::invalid_input());
  return platform_contract::require(session_to_json_bytes(session).size() <= kMaxSessionBytes);
}

}  // namespace tessavorin::session_rules
