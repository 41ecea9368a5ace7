// Runs the shared record-check corpus (tests/fixtures/record-check-corpus.json), which the
// page's record validation is tested against too: the host's check gives every case the same
// outcome, the refusal's code and field or a pass.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "json/parse.h"
#include "record_check/record_check.h"

namespace tessavorin::record_check {
namespace {

nlohmann::json load_corpus() {
  std::ifstream file(std::string(TESSAVORIN_FIXTURES_DIR) + "/record-check-corpus.json");
  std::stringstream text;
  text << file.rdbuf();
  // Read as the service reads a push: 1.0 stays a floating-point number.
  auto parsed = json::parse_json(text.str(), 64);
  EXPECT_TRUE(parsed.has_value());
  return parsed ? *parsed : nlohmann::json();
}

std::string describe(const base::Expected<void, RecordRefusal>& outcome) {
  return outcome ? "passes" : outcome.error().code + " " + outcome.error().field;
}

TEST(RecordCheckCorpus, EveryCaseHasThePagesOutcome) {
  const nlohmann::json corpus = load_corpus();
  const auto& cases = corpus.at("cases");
  ASSERT_GT(cases.size(), 300u);
  std::size_t refusals = 0;
  for (const auto& entry : cases) {
    const std::string name = entry.at("name");
    const auto& refusal = entry.at("refusal");
    const std::string expected =
        refusal.is_null() ? "passes" : refusal.at("code").get<std::string>() + " " + refusal.at("field").get<std::string>();
    refusals += refusal.is_null() ? 0 : 1;
    EXPECT_EQ(describe(check_record(entry.at("record"))), expected) << name;
  }
  EXPECT_GT(refusals, 150u);
  EXPECT_LT(refusals, cases.size());
}

}  // namespace
}  // namespace tessavorin::record_check
