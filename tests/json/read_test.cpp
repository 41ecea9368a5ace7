/*
 * Checks the helpers that take typed values and members out of JSON. A value of the wrong kind or
 * range is reported through the result, as nullopt, a null pointer or false. Most inputs pass
 * through parse_json first, so the number kinds it picks decide what the readers see.
 */
#include "json/read.h"

#include <gtest/gtest.h>

#include "json/parse.h"

namespace tessavorin::json {
namespace {

// Dereferences the result unchecked, so pass only valid text nested no deeper than 16.
nlohmann::json parse(const char* text) { return *parse_json(text, 16); }

TEST(ReadUnsigned, AcceptsOnlyNonNegativeIntegers) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> expected;
  };
  // "-0" arrives as a signed integer and still reads as 0, while "1.0" and "1e0" are floats and
  // are refused although their value is whole.
  for (const Case& c : {Case{"0", 0}, Case{"-0", 0}, Case{"7", 7}, Case{"18446744073709551615", UINT64_MAX},
                        Case{"-1", std::nullopt}, Case{"1.0", std::nullopt}, Case{"1e0", std::nullopt},
                        Case{"\"1\"", std::nullopt}, Case{"true", std::nullopt}, Case{"null", std::nullopt},
                        Case{"[1]", std::nullopt}}) {
    EXPECT_EQ(read_unsigned(parse(c.text)), c.expected) << c.text;
  }
}

TEST(ReadUnsigned, AcceptsNonNegativeSignedIntegersOfValuesBuiltInCode) {
  // Parsed text gives 5 as unsigned; building it from int64_t keeps the signed kind, which reaches
  // the reader's other case.
  EXPECT_EQ(read_unsigned(nlohmann::json(std::int64_t{5})), 5u);
  EXPECT_EQ(read_unsigned(nlohmann::json(std::int64_t{-5})), std::nullopt);
  EXPECT_EQ(read_unsigned(nlohmann::json(5.0)), std::nullopt);
}

TEST(ReadUnsigned32, StopsAt32Bits) {
  EXPECT_EQ(read_unsigned32(parse("4294967295")), 4294967295u);
  // 2^32, which would turn into 0 if it were merely cut to 32 bits.
  EXPECT_EQ(read_unsigned32(parse("4294967296")), std::nullopt);
  EXPECT_EQ(read_unsigned32(parse("-0")), 0u);
  EXPECT_EQ(read_unsigned32(parse("1.0")), std::nullopt);
}

TEST(ReadText, ReadsOnlyStrings) {
  // A named value stays alive while the returned pointer is read.
  const auto text = parse("\"ab\"");
  ASSERT_NE(read_text(text), nullptr);
  EXPECT_EQ(*read_text(text), "ab");
  EXPECT_EQ(read_text(parse("1")), nullptr);
  EXPECT_EQ(read_text(parse("null")), nullptr);
}

TEST(HasOnlyMembers, RefusesUnknownMembersAndNonObjects) {
  EXPECT_TRUE(has_only_members(parse("{}"), {"a"}));
  // The list is an upper bound: "c" may be absent.
  EXPECT_TRUE(has_only_members(parse(R"({"a":1,"b":2})"), {"a", "b", "c"}));
  EXPECT_FALSE(has_only_members(parse(R"({"a":1,"d":2})"), {"a", "b"}));
  EXPECT_FALSE(has_only_members(parse(R"({"A":1})"), {"a"}));
  EXPECT_FALSE(has_only_members(parse("[]"), {"a"}));
  EXPECT_FALSE(has_only_members(parse("null"), {}));
}

TEST(FindMember, FindsByExactName) {
  auto object = parse(R"({"a":1,"ab":2})");
  ASSERT_NE(find_member(object, "ab"), nullptr);
  EXPECT_EQ(*find_member(object, "ab"), 2);
  EXPECT_EQ(find_member(object, "b"), nullptr);
  // Repeats the lookup through a const reference, which must work as well as the mutable one.
  const auto& constant = object;
  EXPECT_EQ(*find_member(constant, "a"), 1);
}

}  // namespace
}  // namespace tessavorin::json
