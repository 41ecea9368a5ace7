/*
 * Runs one sync service inside the test process and gives the tests short helpers that talk to it
 * over HTTPS. The first call to service_under_test() reads the environment and starts the service,
 * its pool and its server; later calls share that instance, so data and clock carry over between
 * tests until reset_service() is called. Registration chains the helpers: an invitation, a request
 * that mails a code, the code read back from the mail, then the account. Fixed ids and records are
 * built here too, and error answers can be collected into a file at the end.
 */
#include "running_service.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <regex>
#include <set>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "runtime/blocking_pool.h"
#include "sync_service/http_server.h"
#include "sync_service/service_config.h"
#include "sync_service/sync_service.h"

namespace tessavorin::sync_service::testing {
namespace {

// An empty value counts as unset. It ends the process instead of failing one test, because the
// shared service cannot be built without the value.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) {
    std::fprintf(stderr, "%s is not set: run the tests through run_service_tests.sh\n", name);
    std::exit(1);
  }
  return value;
}

// Members are destroyed in reverse order, so the server goes before the pool and the service it
// was started with. Keep that order when adding members. The pointers also keep each object at its
// address while the struct is returned.
struct Running {
  std::unique_ptr<SyncService> service;
  std::unique_ptr<runtime::BlockingPool> pool;
  std::unique_ptr<HttpServer> server;
  std::unique_ptr<ServiceUnderTest> view;
};

Running start() {
  const std::string database = environment("TESSAVORIN_SYNC_TEST_DATABASE");
  // Port 0 lets the system pick a free port, so test programs running side by side do not collide.
  auto config = read_service_config({"serve", "--database", database, "--https", "127.0.0.1:0", "--certificate",
                                     environment("TESSAVORIN_SYNC_TEST_CERT"), "--key",
                                     environment("TESSAVORIN_SYNC_TEST_KEY"), "--public-base",
                                     "https://localhost/tessavorin", "--web-origin", kWebOrigin, "--development",
                                     "--fast-password-hashing", "--quiet"});
  if (!config) {
    std::fprintf(stderr, "configuration refused: %s\n", config.error().c_str());
    std::exit(1);
  }
  Running running;
  auto service = SyncService::open(*config);
  if (!service) {
    std::fprintf(stderr, "service did not open: %s\n", service.error().c_str());
    std::exit(1);
  }
  running.service = std::move(*service);
  running.pool = std::make_unique<runtime::BlockingPool>(32);
  auto server = HttpServer::start(*config->https, *running.service, *running.pool, false);
  if (!server) {
    std::fprintf(stderr, "service did not listen: %s\n", server.error().c_str());
    std::exit(1);
  }
  running.server = std::move(*server);
  // Can be built only after the server listens, since port() then gives the number actually
  // chosen.
  const std::string origin = "https://localhost:" + std::to_string(running.server->port());
  running.view = std::make_unique<ServiceUnderTest>(ServiceUnderTest{
      HttpsClient(origin + "/tessavorin", environment("TESSAVORIN_SYNC_TEST_CA")), origin, running.server->port(),
      running.service->development_token(), database.starts_with("postgresql:") ? "postgresql" : "sqlite"});
  return running;
}

}  // namespace

ServiceUnderTest& service_under_test() {
  // Initialised on the first call, once even if several threads arrive together, and destroyed at
  // program exit.
  static Running running = start();
  return *running.view;
}

Answer dev_post(const std::string& path, const nlohmann::json& body) {
  auto& service = service_under_test();
  Call call;
  call.method = "POST";
  call.path = path;
  call.body = body.dump();
  call.headers = {"X-Tessavorin-Dev-Token: " + service.development_token};
  return service.client.send(call);
}

Answer dev_get(const std::string& path) {
  auto& service = service_under_test();
  // No method is set, so the request goes out with the default of Call.
  Call call;
  call.path = path;
  call.headers = {"X-Tessavorin-Dev-Token: " + service.development_token};
  return service.client.send(call);
}

// ASSERT_EQ on failure leaves only this helper: the test is marked as failed, but its next
// statement still runs. The same holds for advance_clock_ms().
void reset_service() { ASSERT_EQ(dev_post("/v1/dev/reset", nlohmann::json::object()).status, 200); }

void advance_clock_ms(long long ms) { ASSERT_EQ(dev_post("/v1/dev/clock", {{"advanceMs", ms}}).status, 200); }

// ASSERT macros need a void function, so this one uses EXPECT. A reply object without the member
// gives "", and the caller goes on with that.
std::string new_invitation() {
  const auto answer = dev_post("/v1/dev/invitations", nlohmann::json::object());
  EXPECT_EQ(answer.status, 200);
  return answer.json().value("invitationCode", "");
}

namespace {
nlohmann::json mail_of(const std::string& email) {
  // Escaping keeps the address whole inside the query: "a+b@c" becomes "a%2Bb%40c", where a bare
  // plus could be read as a space. The buffer belongs to the caller, so it is copied into a string
  // and then released with curl_free.
  char* escaped = curl_escape(email.c_str(), static_cast<int>(email.size()));
  const std::string query(escaped);
  curl_free(escaped);
  const auto answer = dev_get("/v1/dev/mail?to=" + query);
  EXPECT_EQ(answer.status, 200);
  return answer.json().value("messages", nlohmann::json::array());
}
}  // namespace

std::string last_mailed_code(const std::string& email) {
  const auto messages = mail_of(email);
  if (messages.empty()) return "";
  std::smatch match;
  // The match refers into this string, so it needs a name and must live until match.str() has
  // copied the digits out. The search takes the first six digits in a row that it meets, so a
  // longer number earlier in the text would be cut to its first six.
  const std::string body = messages.back().value("body", "");
  return std::regex_search(body, match, std::regex("[0-9]{6}")) ? match.str() : "";
}

std::size_t mail_count(const std::string& email) { return mail_of(email).size(); }

// The order matters: the code can be read from the mail only after the email-code request has been
// answered, and both requests carry the same invitation. Failures are recorded with EXPECT, so the
// reply is returned even when registration was refused.
nlohmann::json register_account(const std::string& email, const std::string& password) {
  auto& client = service_under_test().client;
  const std::string invitation = new_invitation();
  EXPECT_EQ(client.post("/v1/auth/email-code", {{"purpose", "register"}, {"email", email}, {"invitationCode", invitation}})
                .status,
            200);
  const auto answer = client.post("/v1/auth/register", {{"email", email},
                                                        {"password", password},
                                                        {"invitationCode", invitation},
                                                        {"verificationCode", last_mailed_code(email)}});
  EXPECT_EQ(answer.status, 200) << answer.body;
  return answer.json();
}

nlohmann::json login(const std::string& email, const std::string& password) {
  const auto answer = service_under_test().client.post("/v1/auth/login", {{"email", email}, {"password", password}});
  EXPECT_EQ(answer.status, 200) << answer.body;
  return answer.json();
}

}  // namespace tessavorin::sync_service::testing

namespace tessavorin::sync_service::testing {
namespace {

// With TESSAVORIN_SYNC_ERROR_CORPUS set, writes every distinct error answer of the run to that
// file as {"captured": [{"status", "body"}]}: the corpus of the error-body fixture.
class ErrorCorpusWriter : public ::testing::Environment {
 public:
  // GoogleTest calls this once, after the last test has finished, so the answers of the whole run
  // have been gathered by then.
  void TearDown() override {
    const char* path = std::getenv("TESSAVORIN_SYNC_ERROR_CORPUS");
    if (!path || !*path) return;
    // The set drops repeats and sorts by status, then body, so the file does not depend on the
    // order in which tests ran.
    std::set<std::pair<long, std::string>> distinct(seen_error_bodies().begin(), seen_error_bodies().end());
    nlohmann::json captured = nlohmann::json::array();
    for (const auto& [status, body] : distinct) {
      // With exceptions switched off, a body that is not JSON yields a discarded value, and the
      // loop goes on.
      captured.push_back({{"status", status}, {"body", nlohmann::json::parse(body, nullptr, false)}});
    }
    std::ofstream(path) << nlohmann::json{{"captured", captured}}.dump(1) << "\n";
  }
};

// Registration has to happen before the tests run, and initialising a namespace-scope variable
// achieves that. GoogleTest owns the object and deletes it.
[[maybe_unused]] const auto* const kCorpusWriter = ::testing::AddGlobalTestEnvironment(new ErrorCorpusWriter);

}  // namespace
// Both numbers are written in hexadecimal: kind 2 and n 10 give
// "00000002-0000-4000-8000-00000000000a". The 36 characters and the terminator fit in the buffer.
std::string uuid(int kind, int n) {
  char text[40];
  std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", kind, n);
  return text;
}

// The timestamps are constants, so equal arguments give equal records. Only schema 2 adds the
// experience member; another number is stored as given, without it.
nlohmann::json task_record(const std::string& id, int schema, const std::string& title, const std::string& body) {
  nlohmann::json record = {
      {"schemaVersion", schema}, {"id", id}, {"kind", "task"}, {"title", title}, {"body", body}, {"status", "active"},
      {"priority", "normal"}, {"tags", nlohmann::json::array()}, {"links", nlohmann::json::array()},
      {"schedule", {{"kind", "none"}}}, {"recurrence", nullptr}, {"location", ""},
      {"google", {{"enabled", false}, {"includeBody", false}, {"includeLocation", false}}}, {"reminderMinutes", nullptr},
      {"reminderChannel", "local"}, {"deletedAt", nullptr}, {"createdAt", "2026-12-01T08:00:00.000Z"},
      {"updatedAt", "2026-12-01T08:00:00.000Z"}};
  if (schema == 2) {
    record["experience"] = {{"reminders", nullptr}, {"related", nlohmann::json::array()}, {"seriesId", nullptr},
                            {"planning", nullptr},  {"travel", nullptr},  {"lunar", nullptr},
                            {"attachments", nlohmann::json::array()}};
  }
  return record;
}

}  // namespace tessavorin::sync_service::testing
