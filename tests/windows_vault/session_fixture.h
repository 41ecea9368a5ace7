// Requests and sessions of the vault's tests, at a fixed clock.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace tessavorin::windows_vault::testing {

inline constexpr std::int64_t kNow = 1'800'000'000;  // 2027-01-15T08:00:00Z
inline const std::string kAccountId = "3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f";
inline const std::string kBackend = "https://sync.example.com";
// 43 characters is a length the stored-session check accepts; it refuses the same token with 42.
inline const std::string kToken = std::string(43, 'A');

// The defaults form a session still valid at kNow. The user id is always kAccountId, so a test
// that needs another user changes the value afterwards.
inline nlohmann::json session_value(const std::string& token = kToken,
                                    const std::string& expires_at = "2030-01-01T00:00:00Z",
                                    const std::string& email = "ada@example.com") {
  return {{"token", token}, {"expiresAt", expires_at}, {"user", {{"id", kAccountId}, {"email", email}}}};
}

inline nlohmann::json scope_request(const std::string& backend = kBackend, const std::string& account_id = kAccountId) {
  return {{"schemaVersion", 1}, {"backend", backend}, {"accountId", account_id}};
}

// The scope members plus "session". Only the backend can vary; the account stays kAccountId,
// matching the user id in session_value.
inline nlohmann::json write_request(const nlohmann::json& session = session_value(),
                                    const std::string& backend = kBackend) {
  nlohmann::json request = scope_request(backend);
  request["session"] = session;
  return request;
}

}  // namespace tessavorin::windows_vault::testing
