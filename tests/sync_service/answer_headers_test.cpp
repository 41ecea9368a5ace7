// Headers every answer carries, decided before any body is read: HSTS only on HTTPS listeners
// that are not loopback, no caching, no sniffing, CORS for allowed origins.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "sync_service/sync_service.h"

namespace tessavorin::sync_service {
namespace {

// Runs the service in process, without a listener: each request head is filled in by hand and
// passed to early(), which answers before any body is read.
class AnswerHeaders : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep the directories of parallel runs apart.
    directory_ = std::filesystem::temp_directory_path() /
                 ("sync-headers-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory_);
    // The development switch is left out on purpose; the loopback origin test depends on that.
    auto config = read_service_config({"serve", "--database", "sqlite:" + (directory_ / "db.sqlite3").string(),
                                       "--web-origin", "https://app.example.com", "--quiet"});
    ASSERT_TRUE(config) << config.error();
    auto service = SyncService::open(*config);
    ASSERT_TRUE(service) << service.error();
    service_ = std::move(*service);
  }
  void TearDown() override {
    // The service goes first because its database file lies in the directory being removed.
    service_.reset();
    std::filesystem::remove_all(directory_);
  }
  // Names are compared exactly, including case. The pointer refers into the response and is valid
  // only as long as that lives; null means that the header is absent.
  static const std::string* header(const HttpResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.headers) {
      if (key == name) return &value;
    }
    return nullptr;
  }
  std::filesystem::path directory_;
  std::unique_ptr<SyncService> service_;
};

TEST_F(AnswerHeaders, StrictTransportSecurityOnlyOnHttpsThatIsNotLoopback) {
  struct Case {
    bool tls;
    bool loopback;
    bool hsts;
  };
  for (const auto& [tls, loopback, hsts] : std::vector<Case>{{true, false, true}, {true, true, false}, {false, true, false}}) {
    HttpRequest head;
    head.method = "GET";
    // No such endpoint exists, so early() has a complete 404 answer at once, and the common
    // headers can be checked on an error too.
    head.path = "/v1/auth/nowhere";
    head.tls = tls;
    head.listener_loopback = loopback;
    const auto answer = service_->early(head);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
    EXPECT_EQ(header(*answer, "Strict-Transport-Security") != nullptr, hsts) << tls << loopback;
    ASSERT_NE(header(*answer, "Cache-Control"), nullptr);
    EXPECT_EQ(*header(*answer, "Cache-Control"), "no-store");
    ASSERT_NE(header(*answer, "X-Content-Type-Options"), nullptr);
  }
}

TEST_F(AnswerHeaders, LoopbackOriginsNeedTheDevelopmentSwitch) {
  HttpRequest head;
  head.method = "GET";
  head.path = "/v1/auth/nowhere";
  head.headers = {{"origin", "http://localhost:1420"}};
  // The answer is a temporary, so the pointer is only compared with null within this statement.
  EXPECT_EQ(header(*service_->early(head), "Access-Control-Allow-Origin"), nullptr);
  head.headers = {{"origin", "https://app.example.com"}};
  EXPECT_NE(header(*service_->early(head), "Access-Control-Allow-Origin"), nullptr);
  // Without the switch there are no development endpoints and no token.
  EXPECT_TRUE(service_->development_token().empty());
  head.path = "/v1/dev/reset";
  head.method = "POST";
  // Even for a POST from a loopback peer that carries the token header, the answer is the same 404
  // as for an unknown path.
  head.peer_loopback = true;
  head.headers = {{"x-tessavorin-dev-token", ""}};
  EXPECT_EQ(service_->early(head)->status, 404);
}

}  // namespace
}  // namespace tessavorin::sync_service
