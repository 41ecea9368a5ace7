// The page's sync-service client inside the real window against the service over HTTPS on
// loopback: the web view's own network stack, its CORS checks from the page's origin, and the
// run's server certificate, which only this test's web context accepts, for "localhost" only.
// One test per process: the harness registers the application once.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <memory>

#include "running_service.h"
#include "window_flow.h"

namespace tessavorin::shell::testing {
namespace {

namespace service = sync_service::testing;

class BackendWindowFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    service::reset_service();
    base_ = service::service_under_test().origin + "/tessavorin";
    harness_ = std::make_unique<WebViewHarness>(page_files(TESSAVORIN_BACKEND_HARNESS_PAGE));
    harness_->open();
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_file(std::getenv("TESSAVORIN_SYNC_TEST_CERT"), &error);
    ASSERT_NE(certificate, nullptr) << (error ? error->message : "");
    webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(harness_->shell().web_view()),
                                                      certificate, "localhost");
    g_object_unref(certificate);
    ASSERT_EQ(harness_->evaluate("for (let i = 0; i < 100 && !window.harness; i++) await new Promise((r) => "
                                 "setTimeout(r, 20)); return !!window.harness"),
              "true");
  }
  void TearDown() override { harness_.reset(); }

  // Runs `body` with `client`, a BackendClient of the service (with `token` when given), in scope.
  std::string with_client(const std::string& body, const std::string& token = "") {
    return harness_->evaluate("const { BackendClient } = window.harness.account;"
                              "const failure = async (run) => { try { await run(); return 'resolved'; } catch (e) "
                              "{ return [e.code, e.httpStatus ?? null]; } };"
                              "const client = new BackendClient('" +
                              base_ + "', " + (token.empty() ? "null" : "'" + token + "'") + ");" + body);
  }

  std::string base_;
  std::unique_ptr<WebViewHarness> harness_;
};

TEST_F(BackendWindowFlow, RegistersSignsInListsAndSignsOutThroughTheWebView) {
  EXPECT_EQ(with_client("return [await client.authCapabilities(), await client.syncProtocol()];"),
            R"([{"registration":"invite_only","emailVerification":true,"passwordReset":true},2])");

  const std::string invitation = service::new_invitation();
  EXPECT_EQ(with_client("return await client.emailCode('register', 'win@example.com', '" + invitation + "');"),
            "undefined");
  const std::string code = service::last_mailed_code("win@example.com");
  ASSERT_EQ(code.size(), 6u);

  const std::string token = with_client(
      "const session = await client.auth('register', 'win@example.com', 'correct horse battery', "
      "{ invitationCode: '" + invitation + "', verificationCode: '" + code + "' });"
      "return session.user.email === 'win@example.com' ? session.token : 'unexpected';");
  ASSERT_EQ(token.size(), 45u) << token;  // 43 characters, quoted
  const std::string bearer = token.substr(1, token.size() - 2);

  // An error answer is readable across origins: its code, not a network error.
  EXPECT_EQ(with_client("return await failure(() => client.auth('login', 'win@example.com', 'wrong password'));"),
            R"(["INVALID_CREDENTIALS",401])");
  EXPECT_EQ(with_client("const { sessions } = await client.sessions();"
                        "return [sessions.length, sessions[0].current];",
                        bearer),
            "[1,true]");

  // A redirect is refused, never followed.
  ASSERT_EQ(service::dev_post("/v1/dev/faults", {{"method", "GET"},
                                                  {"path", "/v1/auth/sessions"},
                                                  {"when", "before"},
                                                  {"fault", {{"kind", "redirect"}}}})
                .status,
            200);
  EXPECT_EQ(with_client("return await failure(() => client.sessions());", bearer), R"(["NETWORK_ERROR",null])");

  EXPECT_EQ(with_client("await client.request('/v1/auth/logout', {});"
                        "return await failure(() => client.renew());",
                        bearer),
            R"(["UNAUTHENTICATED",401])");

  // The run's certificate is accepted for "localhost" only: the same service at 127.0.0.1 is untrusted.
  const std::string other = "https://127.0.0.1:" + std::to_string(service::service_under_test().port) + "/tessavorin";
  EXPECT_EQ(harness_->evaluate("try { await new window.harness.account.BackendClient('" + other +
                               "').authCapabilities(); return 'resolved'; } catch (e) { return e.code; }"),
            R"("NETWORK_ERROR")");
}

}  // namespace
}  // namespace tessavorin::shell::testing
