// The page's check of error bodies over the bodies the service answered in its flow tests
// (tests/fixtures/sync-service-error-bodies.json, captured with TESSAVORIN_SYNC_ERROR_CORPUS),
// and the check's own edge cases.
#include <gtest/gtest.h>

#include <fstream>

#include "backend_error_body.h"
#include "sync_service/api_error.h"

namespace tessavorin::sync_service::testing {
namespace {

// A missing file leaves the stream unreadable, and parse then throws, so the calling test fails
// instead of running over nothing.
nlohmann::json load_fixture() {
  std::ifstream file(std::string(TESSAVORIN_FIXTURES_DIR) + "/sync-service-error-bodies.json");
  return nlohmann::json::parse(file);
}

TEST(ErrorBodyCorpus, EveryCapturedBodyPassesThePageCheck) {
  const auto fixture = load_fixture();
  // Guards the loop below, which would pass without checking anything if the list were empty.
  ASSERT_GE(fixture["captured"].size(), 10u);
  for (const auto& entry : fixture["captured"]) {
    const auto refusal = check_backend_error_body(error_member_or_body(entry["body"]));
    EXPECT_FALSE(refusal) << entry.dump();
    EXPECT_GE(entry["status"].get<int>(), 400);
  }
}

TEST(ErrorBodyCorpus, TheCheckRefusesWhatThePageRefuses) {
  const auto fixture = load_fixture();
  ASSERT_FALSE(fixture["refused"].empty());
  for (const auto& entry : fixture["refused"]) {
    // Unwrapping first lets a fixture entry hold either a bare error body or one enclosed in
    // "error".
    const auto refusal = check_backend_error_body(error_member_or_body(entry["body"]));
    // Must stop the test here, because the next line dereferences the optional.
    ASSERT_TRUE(refusal) << entry.dump();
    EXPECT_EQ(*refusal, entry["field"].get<std::string>()) << entry.dump();
  }
}

TEST(ErrorBodyCorpus, ServiceErrorsWithParamsAndRetryAfterStayInShape) {
  ApiError error{429, "RATE_LIMITED", std::string("email"), nlohmann::json{{"seconds", 30}, {"scope", "login"}}, 30};
  EXPECT_FALSE(check_backend_error_body(error_body(error)));
  // Exact equality shows that neither the status 429 nor the last 30 becomes a member of the body.
  // The check would refuse a fourth member, so the seconds may appear only inside params.
  EXPECT_EQ(error_body(error), nlohmann::json({{"code", "RATE_LIMITED"}, {"field", "email"},
                                              {"params", {{"seconds", 30}, {"scope", "login"}}}}));
}

}  // namespace
}  // namespace tessavorin::sync_service::testing
