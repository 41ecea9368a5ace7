// What every answer of the running service looks like: CORS, status codes, headers, body
// caps, idle connections and the guard of the development endpoints.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "running_service.h"

namespace tessavorin::sync_service::testing {
namespace {

// Every test begins with reset_service(), so accounts or limits used up by one test do not reach
// the next. The service itself and its client come from service_under_test() and are shared by the
// tests.
class HttpRules : public ::testing::Test {
 protected:
  void SetUp() override { reset_service(); }
  HttpsClient& client() { return service_under_test().client; }
  // The Origin line is appended after the extra headers. A POST gets the body "{}", which makes
  // the client send its default JSON content type too; other methods go out without a body.
  Answer with_origin(const std::string& method, const std::string& path, const std::string& origin,
                     std::vector<std::string> extra = {}) {
    Call call;
    call.method = method;
    call.path = path;
    call.headers = std::move(extra);
    call.headers.push_back("Origin: " + origin);
    if (method == "POST") call.body = "{}";
    return client().send(call);
  }
};

TEST_F(HttpRules, CorsAllowsTheDesktopPageConfiguredOriginsAndDevelopmentLoopback) {
  struct Case {
    std::string origin;
    bool allowed;
  };
  for (const auto& [origin, allowed] : std::vector<Case>{{"tessavorin://localhost", true},
                                                         {kWebOrigin, true},
                                                         {"http://localhost:1420", true},
                                                         {"http://127.0.0.1:5173", true},
                                                         {"https://[::1]:8443", true},
                                                         {"https://evil.example", false},
                                                         {"http://localhost.evil.example", false},
                                                         {"null", false}}) {
    const auto answer = with_origin("GET", "/v1/auth/capabilities", origin);
    // A foreign origin still gets its 200: the refusal shows only in the absent header, which
    // makes the browser withhold the answer from the page.
    EXPECT_EQ(answer.status, 200);
    const auto* allow = answer.header("access-control-allow-origin");
    EXPECT_EQ(allow != nullptr, allowed) << origin;
    if (allow) {
      // The origin has to come back exactly as sent, so a "*" would fail here.
      EXPECT_EQ(*allow, origin);
    }
    // Errors carry the same headers.
    const auto refused = with_origin("POST", "/v1/auth/renew", origin);
    // The call carries no bearer token, hence 401 for allowed and foreign origins alike.
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.header("access-control-allow-origin") != nullptr, allowed) << origin;
  }
}

TEST_F(HttpRules, PreflightsAreAnsweredBeforeAuthenticationAndContentChecks) {
  // The preflight has neither a token nor a body, as browsers send it. A service that checked
  // either first would answer 401 or 415 and the page could never make the real call.
  const auto preflight = with_origin("OPTIONS", "/v1/auth/sessions/revoke", kWebOrigin,
                                     {"Access-Control-Request-Method: POST",
                                      "Access-Control-Request-Headers: authorization, content-type"});
  EXPECT_EQ(preflight.status, 204);
  // The fatal ASSERT matters because header() gives a null pointer for a missing name and the next
  // line dereferences it.
  ASSERT_NE(preflight.header("access-control-allow-origin"), nullptr);
  EXPECT_EQ(*preflight.header("access-control-allow-origin"), kWebOrigin);
  ASSERT_NE(preflight.header("access-control-allow-headers"), nullptr);
  EXPECT_NE(preflight.header("access-control-allow-headers")->find("Authorization"), std::string::npos);
  EXPECT_NE(preflight.header("access-control-allow-headers")->find("Content-Type"), std::string::npos);
  ASSERT_NE(preflight.header("access-control-allow-methods"), nullptr);

  // Unlike the plain GET from a foreign origin, which keeps its 200, a foreign preflight is
  // refused with a status of its own.
  const auto foreign = with_origin("OPTIONS", "/v1/auth/login", "https://evil.example",
                                   {"Access-Control-Request-Method: POST"});
  EXPECT_EQ(foreign.status, 403);
  EXPECT_EQ(foreign.header("access-control-allow-origin"), nullptr);
}

TEST_F(HttpRules, StatusCodesCarryTheErrorBodyAndEveryAnswerIsUncached) {
  struct Case {
    std::string method;
    std::string path;
    std::optional<std::string> body;
    std::string content_type;
    long status;
  };
  // The rows also fix the order of the checks. "{}" sent as text/plain is valid JSON but gets 415,
  // so the type is judged before the body. The 400 rows cover broken JSON, an unknown member and a
  // repeated member; bodies are raw text because a JSON object value could not hold "email" twice.
  // The last row reaches 401 rather than 415, so a charset parameter is accepted.
  const std::vector<Case> cases = {
      {"GET", "/v1/auth/capabilities", std::nullopt, "", 200},
      {"GET", "/v1/auth/nothing-here", std::nullopt, "", 404},
      {"GET", "/v2/sync/unknown", std::nullopt, "", 404},
      {"POST", "/v1/auth/capabilities", std::string("{}"), "application/json", 405},
      {"DELETE", "/v1/auth/logout", std::nullopt, "", 405},
      {"POST", "/v1/auth/login", std::string("email=a&password=b"), "application/x-www-form-urlencoded", 415},
      {"POST", "/v1/auth/login", std::string("{}"), "text/plain", 415},
      {"POST", "/v1/auth/login", std::string("{not json"), "application/json", 400},
      {"POST", "/v1/auth/login", std::string(R"({"email":"a@b","password":"x","extra":1})"), "application/json", 400},
      {"POST", "/v1/auth/login", std::string(R"({"email":"a@b","email":"c@d","password":"x"})"), "application/json",
       400},
      {"POST", "/v1/auth/renew", std::string("{}"), "application/json; charset=utf-8", 401},
  };
  for (const auto& c : cases) {
    Call call;
    call.method = c.method;
    call.path = c.path;
    call.body = c.body;
    call.content_type = c.content_type;
    const auto answer = client().send(call);
    EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path << ": " << answer.body;
    ASSERT_NE(answer.header("cache-control"), nullptr);
    EXPECT_EQ(*answer.header("cache-control"), "no-store");
    ASSERT_NE(answer.header("x-content-type-options"), nullptr);
    EXPECT_EQ(*answer.header("x-content-type-options"), "nosniff");
    // A loopback listener sends no HSTS.
    EXPECT_EQ(answer.header("strict-transport-security"), nullptr);
    EXPECT_TRUE(answer.json().is_object()) << answer.body;
    // A 405 has to name the methods the path does accept.
    if (c.status == 405) {
      EXPECT_NE(answer.header("allow"), nullptr);
    }
  }
}

TEST_F(HttpRules, RoutesLiveOnlyUnderThePublicBasePath) {
  // This client starts at the bare origin instead of the base URL, so the paths below must spell
  // out the prefix. The environment variable has to be set, since a std::string cannot be built
  // from a null pointer.
  HttpsClient root(service_under_test().origin, std::getenv("TESSAVORIN_SYNC_TEST_CA"));
  EXPECT_EQ(root.get("/v1/auth/capabilities").status, 404);
  // The prefix without its closing slash catches a router that only compares leading characters.
  EXPECT_EQ(root.get("/tessavorinv1/auth/capabilities").status, 404);
  EXPECT_EQ(root.get("/tessavorin/v1/auth/capabilities").status, 200);
}

// A body over the cap is refused as it streams in; a declared length over the cap is refused
// from the head alone, without waiting for the body.
TEST_F(HttpRules, OversizeBodiesAre413WithoutBeingRead) {
  Call call;
  call.method = "POST";
  call.path = "/v1/auth/login";
  // 8 MiB plus one byte, 8388609 in all.
  call.body = std::string(8 * 1024 * 1024 + 1, ' ');
  const auto answer = client().send(call);
  EXPECT_EQ(answer.status, 413);
  EXPECT_EQ(answer.json(), nlohmann::json({{"code", "INVALID_INPUT"}, {"field", "body"}}));

  Call declared;
  declared.method = "POST";
  declared.path = "/v1/auth/login";
  declared.body = "{}";
  declared.headers = {"Content-Length: 60000000"};
  // curl sends two bytes and waits; the service answers from the declared length alone.
  const auto early = client().send(declared);
  // Had the service waited for the missing bytes, the client's 30 second limit would have ended
  // the call with status 0.
  EXPECT_EQ(early.status, 413);
}

TEST_F(HttpRules, IdleConnectionsDoNotDelayANewRequest) {
  std::vector<int> idle;
  for (int i = 0; i < 64; ++i) {
    // These are bare TCP connections that never begin a TLS handshake, so a service that handled
    // one connection at a time would be stuck on the first of them.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(service_under_test().port);
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    idle.push_back(fd);
  }
  // With every idle connection still open, requests go through (each within the client's limit).
  for (int i = 0; i < 5; ++i) EXPECT_EQ(client().get("/v1/auth/capabilities").status, 200);
  // Closing has to come after the requests; earlier, nothing would be idle while they run.
  for (const int fd : idle) close(fd);
}

TEST_F(HttpRules, DevelopmentEndpointsNeedTheStartToken) {
  // First no token at all, then a wrong one. Both get 404, the same status as an unknown path, so
  // the answer does not reveal that the endpoint exists.
  for (const std::vector<std::string>& headers :
       {std::vector<std::string>{}, std::vector<std::string>{"X-Tessavorin-Dev-Token: wrong"}}) {
    Call call;
    call.method = "POST";
    call.path = "/v1/dev/invitations";
    call.body = "{}";
    call.headers = headers;
    EXPECT_EQ(client().send(call).status, 404);
  }
  // The same path with an empty object succeeds through dev_post, which shows that the 404s above
  // come from the guard and not from a missing route.
  EXPECT_EQ(dev_post("/v1/dev/invitations", nlohmann::json::object()).status, 200);
}

}  // namespace
}  // namespace tessavorin::sync_service::testing
