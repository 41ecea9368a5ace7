/*
 * Checks the canonical writer by its exact text and by the reason it gives for refusing a value.
 * Most values are built in memory, since JSON text could not carry NaN, binary data or broken
 * UTF-8 to the writer. The later tests call the appending form directly, to control the starting
 * depth and what the buffer already holds.
 */
#include "canonical/canonical_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessavorin::canonical {
namespace {

using Json = nlohmann::json;

// Dereferences the result unchecked, so it is only for values the writer must accept.
std::string canonical(const Json& value) { return *canonical_json_string(value, kNoCap); }

Refusal refusal_of(const Json& value, std::uint64_t cap = kNoCap) {
  const auto text = canonical_json_string(value, cap);
  EXPECT_FALSE(text.has_value()) << value.dump();
  // EXPECT_FALSE does not stop the test, so a value is returned even when there is no error to
  // read. The failure is already recorded, even where NotJson is the expected reason.
  return text ? Refusal::NotJson : text.error();
}

TEST(CanonicalJson, RefusesNumbersThatHaveNoSafeIntegerForm) {
  // 9007199254740992 is 2^53, the first magnitude refused; the next test accepts the integer just
  // below it.
  for (double number : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 0.5, -1e-300, 9007199254740992.0,
                        -9007199254740992.0}) {
    EXPECT_EQ(refusal_of(Json(number)), Refusal::UnsafeNumber) << number;
  }
  EXPECT_EQ(refusal_of(Json(std::uint64_t{9007199254740992})), Refusal::UnsafeNumber);
  EXPECT_EQ(refusal_of(Json(std::int64_t{-9007199254740992})), Refusal::UnsafeNumber);
  // This value has no positive counterpart in 64 bits, so a range check that negates it would
  // overflow.
  EXPECT_EQ(refusal_of(Json(std::numeric_limits<std::int64_t>::min())), Refusal::UnsafeNumber);
}

TEST(CanonicalJson, WritesIntegralNumbersOfEveryKindAsIntegers) {
  EXPECT_EQ(canonical(Json(-0.0)), "0");
  EXPECT_EQ(canonical(Json(2.0)), "2");
  EXPECT_EQ(canonical(Json(-9007199254740991.0)), "-9007199254740991");
  EXPECT_EQ(canonical(Json(std::int64_t{-7})), "-7");
  EXPECT_EQ(canonical(Json(std::uint64_t{9007199254740991})), "9007199254740991");
}

TEST(CanonicalJson, RefusesTextThatIsNotUtf8InValuesAndKeys) {
  EXPECT_EQ(refusal_of(Json("a\xFF")), Refusal::InvalidText);
  EXPECT_EQ(refusal_of(Json("\xED\xA0\x80")), Refusal::InvalidText);  // an encoded surrogate
  // C0 80 is an overlong encoding of NUL, tried here as a member name.
  EXPECT_EQ(refusal_of(Json::object({{"\xC0\x80", 1}})), Refusal::InvalidText);
}

TEST(CanonicalJson, RefusesValuesJsonTextCannotHold) {
  EXPECT_EQ(refusal_of(Json::binary({1, 2})), Refusal::NotJson);
  EXPECT_EQ(refusal_of(Json(Json::value_t::discarded)), Refusal::NotJson);
}

TEST(CanonicalJson, CountsDepthFromTheCallersStartingDepth) {
  std::string buffer;
  // A scalar at depth 64 passes, while an array there fails below because its element sits at
  // depth 65.
  EXPECT_TRUE(write_canonical_json(Json(1), 64, kNoCap, buffer).has_value());
  const auto deeper = write_canonical_json(Json::array(), 65, kNoCap, buffer);
  ASSERT_FALSE(deeper.has_value());
  EXPECT_EQ(deeper.error(), Refusal::TooDeep);
  EXPECT_FALSE(write_canonical_json(Json::array({1}), 64, kNoCap, buffer).has_value());
}

TEST(CanonicalJson, AppendsAndCountsTheWholeBufferAgainstTheCap) {
  std::string buffer = "ab";
  // The two bytes already present and the three of the quoted "c" make exactly 5; "cd" would make
  // 6.
  EXPECT_TRUE(write_canonical_json(Json("c"), 0, 5, buffer).has_value());
  EXPECT_EQ(buffer, "ab\"c\"");
  buffer = "ab";
  const auto over = write_canonical_json(Json("cd"), 0, 5, buffer);
  ASSERT_FALSE(over.has_value());
  EXPECT_EQ(over.error(), Refusal::OverCap);
}

TEST(CanonicalJson, StopsWritingSoonAfterTheTextPassesTheCap) {
  const Json many_numbers = Json(std::vector<int>(1'000'000, 7));
  std::string buffer;
  const auto small_cap = write_canonical_json(many_numbers, 0, 100, buffer);
  ASSERT_FALSE(small_cap.has_value());
  EXPECT_EQ(small_cap.error(), Refusal::OverCap);
  // The full text would take 2000001 bytes. The bound leaves two bytes past the cap, so the writer
  // must stop almost at once.
  EXPECT_LE(buffer.size(), 102u);

  // What the buffer holds counts against the cap, so it must be emptied first.
  buffer.clear();
  const Json long_text(std::string(50'000'000, 'x'));
  EXPECT_EQ(write_canonical_json(long_text, 0, 2048, buffer).error(), Refusal::OverCap);
  EXPECT_LE(buffer.size(), 2048u);
}

TEST(CanonicalJson, CapBoundaryForEveryKindOfValue) {
  for (const Json& value : {Json(nullptr), Json(true), Json(12345), Json("é\n"), Json::parse(R"([1,{"a":[]}])"),
                            Json::parse(R"({"k":"v","a":{"b":null}})")}) {
    const std::string text = canonical(value);
    // A cap equal to the length in bytes must pass and one byte less must fail, which catches an
    // off-by-one in any branch of the writer.
    EXPECT_TRUE(canonical_json_string(value, text.size()).has_value()) << text;
    EXPECT_EQ(refusal_of(value, text.size() - 1), Refusal::OverCap) << text;
  }
}

}  // namespace
}  // namespace tessavorin::canonical
