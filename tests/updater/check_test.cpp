/*
 * Runs the update check against a local HTTPS server that serves a manifest, a bare status, a
 * redirect or a stalled reply. Each test publishes what it needs, builds a request through the
 * fixture and looks at two layers of the result: whether the check succeeded, and whether it found
 * an update. Failures are told apart by their error kind.
 */
#include "updater/check.h"

#include <gtest/gtest.h>

#include "test_server.h"
#include "test_signer.h"

namespace tessavorin::updater {
namespace {

using namespace std::chrono_literals;

constexpr const char* kRunningVersion = "0.1.15";

// The signature is stored in base64, and the check hands it back decoded, which is why the first
// test expects the plain word. The platform key has to equal the one in request() for the entry to
// be found.
std::string manifest(std::string_view version) {
  return nlohmann::json{{"version", version},
                        {"notes", "新版说明"},
                        {"platforms",
                         {{"linux-x86_64", {{"url", "https://127.0.0.1/installer"},
                                            {"signature", test_support::base64("signature")}}}}}}
      .dump();
}

class UpdaterCheck : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs against a server
  // that did not start.
  void SetUp() override { ASSERT_EQ(server_.failure(), ""); }

  // Names the server's own certificate file as the trusted one; without it the HTTPS connection is
  // refused, as a test below shows.
  CheckRequest request(std::vector<std::string> endpoints, std::chrono::milliseconds timeout = 15s) const {
    return CheckRequest{std::move(endpoints), kRunningVersion, "linux-x86_64", timeout,
                        Transport{"tessavorin-test", server_.ca_file()}};
  }

  test_support::TestServer server_;
};

TEST_F(UpdaterCheck, ANewerVersionIsAnUpdate) {
  server_.put("manifest.json", manifest("0.2.0"));
  const auto result = check_for_update(request({server_.url("/files/manifest.json")}));
  // The outer value says the check itself worked; the inner one, tested next, holds a release only
  // when there is an update.
  ASSERT_TRUE(result) << result.error().message;
  ASSERT_TRUE(*result);
  EXPECT_EQ((*result)->version.text(), "0.2.0");
  EXPECT_EQ((*result)->notes, "新版说明");
  EXPECT_EQ((*result)->signature, "signature");
}

TEST_F(UpdaterCheck, NoContentMeansNoUpdate) {
  const auto result = check_for_update(request({server_.url("/status/204")}));
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_FALSE(*result);
}

TEST_F(UpdaterCheck, TheSameOrAnOlderVersionIsNoUpdate) {
  // Parts compare as numbers: 0.1.9 is older than 0.1.15, although as text it would sort after it.
  // A pre-release such as 0.1.15-rc.1 ranks below the release of the same number.
  for (const char* version : {"0.1.15", "0.1.9", "0.1.15-rc.1", "0.0.99"}) {
    server_.put("manifest.json", manifest(version));
    const auto result = check_for_update(request({server_.url("/files/manifest.json")}));
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_FALSE(*result) << version;
  }
}

TEST_F(UpdaterCheck, TriesTheNextEndpointWhenOneFails) {
  server_.put("manifest.json", manifest("0.2.0"));
  // The failure of the first endpoint does not show in the result once the second one answers.
  const auto result = check_for_update(request({server_.url("/status/503"), server_.url("/files/manifest.json")}));
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_TRUE(*result);

  // With no endpoint left to try, the failure itself is returned.
  const auto failed = check_for_update(request({server_.url("/status/404")}));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, ErrorKind::HttpStatus);
}

TEST_F(UpdaterCheck, RefusesPlainHttpEndpointsAndRedirects) {
  server_.put("manifest.json", manifest("0.2.0"));
  std::string plain = server_.url("/files/manifest.json");
  // Swaps the five letters of "https" for "http" and leaves host, port and path alone, so only the
  // scheme can cause the refusal.
  plain.replace(0, 5, "http");
  const auto direct = check_for_update(request({plain}));
  ASSERT_FALSE(direct);
  EXPECT_EQ(direct.error().kind, ErrorKind::InsecureUrl);
  // One plain endpoint refuses the whole configuration, before any request.
  EXPECT_EQ(check_for_update(request({server_.url("/files/manifest.json"), plain})).error().kind,
            ErrorKind::InsecureUrl);

  // The endpoint is HTTPS and passes the first check, so this refusal comes from the redirect's
  // target.
  const auto redirected = check_for_update(request({server_.url("/redirect?to=" + plain)}));
  ASSERT_FALSE(redirected);
  EXPECT_EQ(redirected.error().kind, ErrorKind::InsecureUrl);
}

TEST_F(UpdaterCheck, RefusesAServerItCannotTrust) {
  server_.put("manifest.json", manifest("0.2.0"));
  CheckRequest untrusted = request({server_.url("/files/manifest.json")});
  untrusted.transport.ca_file.clear();  // the system's trust store does not know the test's certificate
  const auto result = check_for_update(untrusted);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, ErrorKind::Network);
}

TEST_F(UpdaterCheck, TimesOut) {
  const auto started = std::chrono::steady_clock::now();
  const auto result = check_for_update(request({server_.url("/stall")}, 400ms));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, ErrorKind::TimedOut);
  // The bound is far above the 400 ms asked for: it proves that the wait ends without failing on a
  // slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
}

TEST_F(UpdaterCheck, RefusesAManifestEntryWithoutUrl) {
  auto body = nlohmann::json::parse(manifest("0.2.0"));
  // The entry for the platform stays, with its signature, so this is a malformed entry and not a
  // missing platform.
  body["platforms"]["linux-x86_64"].erase("url");
  server_.put("manifest.json", body.dump());
  const auto result = check_for_update(request({server_.url("/files/manifest.json")}));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, ErrorKind::BadManifest);
}

}  // namespace
}  // namespace tessavorin::updater
