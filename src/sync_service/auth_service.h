// Accounts and sessions: invitation-only registration confirmed by an e-mail code, sign-in,
// renewal, password reset and change, the session list, revocation and sign-out.
//
// Nothing tells whether an address is registered: code requests are always accepted, and an
// unknown address still costs one password hash. Tokens and invitation codes are stored as
// their SHA-256, e-mail codes as an HMAC under the server key, passwords as argon2id hashes.
// A password reset or change ends every session of the account and voids its open codes.
//
// Thread-safe.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "sync_service/api_error.h"
#include "sync_service/database.h"
#include "sync_service/secrets.h"
#include "sync_service/service_clock.h"

namespace tessavorin::sync_service {

// The account behind a valid bearer token.
struct Caller {
  std::string session_id;
  std::string account_id;
  std::string email;
  std::string token;
  std::int64_t expires_at = 0;
  std::int64_t expires_cap = 0;
};

struct AuthLimits {
  std::int64_t session_sliding_ms = 30LL * 24 * 3600 * 1000;    // renewal moves expiry this far ahead
  std::int64_t session_absolute_ms = 365LL * 24 * 3600 * 1000;  // never beyond this from sign-in
  std::int64_t code_lifetime_ms = 10 * 60 * 1000;
  int code_attempts = 5;
  std::int64_t invitation_lifetime_ms = 30LL * 24 * 3600 * 1000;
  bool rate_limits = true;
};

// Most sessions an account keeps; the least recently used one ends when a new one starts.
inline constexpr int kMaxSessionsPerAccount = 100;

class AuthService {
 public:
  AuthService(Database& database, ServiceClock& clock, PasswordHasher& hasher, std::string code_key_hex,
              AuthLimits limits);

  static nlohmann::json capabilities();
  // `peer` names the client address for the per-address limits.
  ApiResult<nlohmann::json> request_email_code(const std::string& body, const std::string& peer);
  ApiResult<nlohmann::json> register_account(const std::string& body, const std::string& peer);
  ApiResult<nlohmann::json> login(const std::string& body, const std::string& peer);
  ApiResult<nlohmann::json> reset_password(const std::string& body, const std::string& peer);

  // The caller of an "Authorization: Bearer" header value (nullptr when absent).
  ApiResult<Caller> authenticate(const std::string* authorization);
  ApiResult<nlohmann::json> renew(const Caller& caller, const std::string& body);
  ApiResult<nlohmann::json> sessions(const Caller& caller);
  ApiResult<nlohmann::json> revoke(const Caller& caller, const std::string& body);
  ApiResult<nlohmann::json> revoke_others(const Caller& caller, const std::string& body);
  ApiResult<nlohmann::json> change_password(const Caller& caller, const std::string& body);
  ApiResult<nlohmann::json> logout(const Caller& caller, const std::string& body);

  // A new single-use invitation code (shown once; only its digest is kept).
  ApiResult<std::string> create_invitation();

 private:
  ApiResult<void> limit(const char* name, std::int64_t hits, std::int64_t window_ms, const std::string& key);
  ApiResult<void> check_password(const std::string& account_id, const std::string& password);

  Database& database_;
  ServiceClock& clock_;
  PasswordHasher& hasher_;
  const std::string code_key_hex_;
  const AuthLimits limits_;
};

// The server key of the e-mail codes, made once and kept in the database.
DbResult<std::string> load_code_key(Database& database);

}  // namespace tessavorin::sync_service
