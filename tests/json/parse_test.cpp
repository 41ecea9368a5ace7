/*
 * Checks which texts parse_json reads and which it refuses, and with what error. One table covers
 * depth, repeated member names and malformed text, and a separate test drives the depth limit with
 * a million brackets. The remaining tests look at the parsed value: the kind chosen for a number,
 * and the contents of a nested object.
 */
#include "json/parse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tessavorin::json {
namespace {

struct ParseCase {
  std::string text;
  // Deepest level a value may have, scalars included: in `[[1]]` the number is at level 2, so a
  // limit of 2 reads it and a limit of 1 gives TooDeep.
  std::size_t max_depth;
  std::optional<ParseError> error;  // nullopt: the text is read
};

// The brackets balance, so depth is the only ground for refusing the text; a count of 2 gives
// `[[]]`.
std::string nested_arrays(std::size_t count) { return std::string(count, '[') + std::string(count, ']'); }

TEST(ParseJson, ReadsOrRefusesEachText) {
  // Rows with a zero byte state their length, since a bare literal would end at that byte and be
  // read as the valid `[1]`.
  for (const ParseCase& c : {
        ParseCase{"{}", 0, std::nullopt}, ParseCase{"1", 0, std::nullopt},
        ParseCase{" \t\n\r[1, {\"a\": null}] \n", 2, std::nullopt},
        // Depth: the root is at 0, so n nested arrays reach n - 1.
        ParseCase{nested_arrays(65), 64, std::nullopt}, ParseCase{nested_arrays(66), 64, ParseError::TooDeep},
        ParseCase{"[[1]]", 2, std::nullopt}, ParseCase{"[[1]]", 1, ParseError::TooDeep},
        ParseCase{"{\"a\":{\"b\":1}}", 1, ParseError::TooDeep}, ParseCase{"[1]", 0, ParseError::TooDeep},
        // Repeated member names, also when written with escapes.
        ParseCase{"{\"a\":1,\"a\":2}", 8, ParseError::DuplicateMember},
        ParseCase{"{\"a\":1,\"\\u0061\":1}", 8, ParseError::DuplicateMember},
        ParseCase{"{\"x\":[{\"a\":1,\"b\":2,\"a\":3}]}", 8, ParseError::DuplicateMember},
        ParseCase{"{\"a\":{\"a\":1},\"b\":{\"a\":1}}", 8, std::nullopt},
        // Malformed texts.
        ParseCase{"", 8, ParseError::Malformed}, ParseCase{"  ", 8, ParseError::Malformed},
        ParseCase{"1 2", 8, ParseError::Malformed}, ParseCase{"[1]x", 8, ParseError::Malformed},
        ParseCase{"{", 8, ParseError::Malformed}, ParseCase{"[1,]", 8, ParseError::Malformed},
        ParseCase{"{'a':1}", 8, ParseError::Malformed}, ParseCase{"NaN", 8, ParseError::Malformed},
        ParseCase{"1e400", 8, ParseError::Malformed}, ParseCase{"01", 8, ParseError::Malformed},
        ParseCase{"/* c */ 1", 8, ParseError::Malformed}, ParseCase{"\xEF\xBB\xBF{}", 8, ParseError::Malformed},
        ParseCase{"\"\\ud800\"", 8, ParseError::Malformed}, ParseCase{"\"\\udc00\\ud800\"", 8, ParseError::Malformed},
        ParseCase{"\"\xFF\"", 8, ParseError::Malformed}, ParseCase{"\"\xED\xA0\x80\"", 8, ParseError::Malformed},
        ParseCase{std::string("\"\x01\""), 8, ParseError::Malformed},
        ParseCase{std::string("[1]\0", 4), 8, ParseError::Malformed},
        ParseCase{std::string("[1]\0x", 5), 8, ParseError::Malformed}}) {
    const auto parsed = parse_json(c.text, c.max_depth);
    // Escapes control and non-UTF-8 bytes, so that a failing row can be recognised in the output.
    const std::string shown = testing::PrintToString(c.text);
    if (c.error) {
      // ASSERT ends the whole test here, because error() has a meaning only for a refused text.
      ASSERT_FALSE(parsed.has_value()) << shown;
      EXPECT_EQ(parsed.error(), *c.error) << shown;
    } else {
      EXPECT_TRUE(parsed.has_value()) << shown;
    }
  }
}

TEST(ParseJson, RefusesAMillionNestedArraysWithoutRecursion) {
  // With the root at 0, the 130th bracket is the first beyond the limit of 128. A parser recursing
  // once per level could run out of stack on such input.
  const std::string deep = nested_arrays(1'000'000);
  const auto parsed = parse_json(deep, 128);
  ASSERT_FALSE(parsed.has_value());
  EXPECT_EQ(parsed.error(), ParseError::TooDeep);
  // Without closing brackets the text is also malformed; expecting TooDeep means the limit is
  // noticed before the missing end.
  const auto unclosed = parse_json(std::string(1'000'000, '['), 128);
  ASSERT_FALSE(unclosed.has_value());
  EXPECT_EQ(unclosed.error(), ParseError::TooDeep);
}

TEST(ParseJson, KeepsNumberKindsApart) {
  struct KindCase {
    const char* text;
    nlohmann::json::value_t kind;
  };
  using Kind = nlohmann::json::value_t;
  // The long numbers sit on both sides of the 64-bit limits: 2^64 - 1 is still unsigned and 2^64
  // becomes a float, as does the first integer below -2^63.
  for (const KindCase& c : {KindCase{"0", Kind::number_unsigned}, KindCase{"-0", Kind::number_integer},
                            KindCase{"-1", Kind::number_integer}, KindCase{"1.0", Kind::number_float},
                            KindCase{"1e2", Kind::number_float}, KindCase{"-0.0", Kind::number_float},
                            KindCase{"18446744073709551615", Kind::number_unsigned},
                            KindCase{"18446744073709551616", Kind::number_float},
                            KindCase{"-9223372036854775808", Kind::number_integer},
                            KindCase{"-9223372036854775809", Kind::number_float}}) {
    const auto parsed = parse_json(c.text, 0);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->type(), c.kind) << c.text;
  }
  EXPECT_EQ(parse_json("-0", 0)->get<std::int64_t>(), 0);
}

TEST(ParseJson, BuildsTheValueWithMembersAndElementsInPlace) {
  const auto parsed = parse_json(R"({"b":[1,"x",{"c":null}],"a":true,"e":"\u00e9"})", 8);
  ASSERT_TRUE(parsed.has_value());
  // The library's own parser supplies the expected value. Member order differs between the two
  // texts but does not count, and the escaped and the literal é must give the same string.
  EXPECT_EQ(*parsed, nlohmann::json::parse(R"({"a":true,"b":[1,"x",{"c":null}],"e":"é"})"));
}

}  // namespace
}  // namespace tessavorin::json
