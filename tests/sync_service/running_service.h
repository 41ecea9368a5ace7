// The service under test, started once per test program in this process over HTTPS on
// 127.0.0.1 with the run's certificate (see run_service_tests.sh), on the backend named by
// TESSAVORIN_SYNC_TEST_DATABASE, under the public base path "/tessavorin", with the
// development switch on and libsodium's smallest password-hashing cost.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "https_client.h"

namespace tessavorin::sync_service::testing {

inline constexpr const char* kWebOrigin = "https://app.tessavorin.test";
// A password every account the flows register may use.
inline constexpr const char* kPassword = "correct horse battery";

struct ServiceUnderTest {
  HttpsClient client;          // base "https://localhost:PORT/tessavorin"
  std::string origin;          // "https://localhost:PORT"
  std::uint16_t port = 0;
  std::string development_token;
  std::string backend;         // "sqlite" or "postgresql"
};

// Starts the service on first use; fails the test program when it cannot.
ServiceUnderTest& service_under_test();

// Development endpoints of the service under test.
Answer dev_post(const std::string& path, const nlohmann::json& body);
Answer dev_get(const std::string& path);
// Empties the database and puts the clock back to the system time.
void reset_service();
void advance_clock_ms(long long ms);
std::string new_invitation();
// The six digits of the newest code mailed to `email`, or "" when none was mailed.
std::string last_mailed_code(const std::string& email);
std::size_t mail_count(const std::string& email);
// Invitation, mailed code and registration: the Session reply.
nlohmann::json register_account(const std::string& email, const std::string& password);
nlohmann::json login(const std::string& email, const std::string& password);
// A version 4 UUID that tells `kind` (a test's own numbering of what it names) and `n` apart.
std::string uuid(int kind, int n);
// A record every device accepts: a task without schedule, of schema version 1 or 2 (with the
// empty experience), with the title and body given.
nlohmann::json task_record(const std::string& id, int schema, const std::string& title, const std::string& body = "");

}  // namespace tessavorin::sync_service::testing
