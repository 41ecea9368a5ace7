// The table of tests/fixtures/platform-requests.json: each request through the gate, answered
// by exactly its normalized request or its error.
#include <gtest/gtest.h>

#include "json_fixture.h"
#include "platform_contract/platform_request_gate.h"

namespace tessavorin::platform_contract {
namespace {

TEST(PlatformRequests, FixtureTable) {
  nlohmann::json table = testing::read_json_fixture("platform-requests.json");
  // Applies to each case that does not bring its own "now".
  const std::int64_t default_now = table.at("now").get<std::int64_t>();
  // With an empty table the loop would check nothing and the test would still pass.
  ASSERT_GT(table.at("cases").size(), 0u);
  for (auto& test_case : table.at("cases")) {
    const std::string name = test_case.at("name").get<std::string>();
    const std::int64_t now = test_case.contains("now") ? test_case.at("now").get<std::int64_t>() : default_now;
    // The request is moved out of the table, so it cannot be printed or used again afterwards.
    auto outcome = parse_platform_request(test_case.at("command").get<std::string>(),
                                          std::move(test_case.at("request")), now);
    if (test_case.contains("normalized")) {
      ASSERT_TRUE(outcome) << name << ": " << platform_error_to_json(outcome.error());
      // Compared as text, because nlohmann::json holds 1 and 1.0 to be equal.
      EXPECT_EQ(outcome->dump(), test_case.at("normalized").dump()) << name;
    } else {
      // A failing ASSERT ends the test at this case, while a failing EXPECT lets the later cases
      // run.
      ASSERT_FALSE(outcome) << name << ": " << outcome->dump();
      EXPECT_EQ(platform_error_to_json(outcome.error()), test_case.at("error")) << name;
    }
  }
}

}  // namespace
}  // namespace tessavorin::platform_contract
