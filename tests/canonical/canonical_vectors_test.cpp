// Runs the shared canonical-JSON vectors in tests/fixtures/canonical-json.json, which the
// page's writer is tested against too. The file is a JSON list of cases, each an object with:
//   "name"       what the case shows;
//   "input"      the value as JSON text (so that 1.0 and -0 reach the writer as written);
//   "canonical"  the expected canonical text, or
//   "error"      "INVALID_INPUT" when the writer must refuse the value;
//   "cap"        optional: the byte cap of the write (the page compares the UTF-8 length of its
//                text with it);
//   "sha256"     optional: the lowercase hexadecimal SHA-256 of the canonical text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "canonical/canonical_json.h"
#include "canonical/canonical_sha256.h"
#include "json/parse.h"

namespace tessavorin::canonical {
namespace {

nlohmann::json load_vectors() {
  std::ifstream file(std::string(TESSAVORIN_FIXTURES_DIR) + "/canonical-json.json");
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(text.str());
}

TEST(CanonicalVectors, EveryCaseHoldsOnTheHost) {
  const nlohmann::json vectors = load_vectors();
  ASSERT_TRUE(vectors.is_array());
  ASSERT_GE(vectors.size(), 30u);
  for (const auto& vector : vectors) {
    const std::string name = vector.at("name");
    // Deep enough to hand the writer every depth the vectors try.
    const auto input = json::parse_json(vector.at("input").get<std::string>(), 256);
    ASSERT_TRUE(input.has_value()) << name;
    const std::uint64_t cap = vector.contains("cap") ? vector.at("cap").get<std::uint64_t>() : kNoCap;
    const auto text = canonical_json_string(*input, cap);
    if (vector.contains("error")) {
      EXPECT_FALSE(text.has_value()) << name;
      EXPECT_EQ(vector.at("error"), "INVALID_INPUT") << name;
      continue;
    }
    ASSERT_TRUE(text.has_value()) << name;
    EXPECT_EQ(*text, vector.at("canonical").get<std::string>()) << name;
    if (vector.contains("sha256")) {
      EXPECT_EQ(*canonical_sha256_hex(*input), vector.at("sha256").get<std::string>()) << name;
    }
  }
}

}  // namespace
}  // namespace tessavorin::canonical
