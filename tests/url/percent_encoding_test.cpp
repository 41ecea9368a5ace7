/*
 * Checks which characters each percent-encode set covers, how a code point is written as escapes,
 * and how escapes are read back. Encoding works on one code point and appends to a text the caller
 * owns, while decoding takes a whole text and returns a new one.
 */
#include <gtest/gtest.h>

#include <string>

#include "url/percent_encoding.h"

namespace tessavorin::url {
namespace {

// The printable ASCII characters each set encodes; every set also encodes C0 controls and
// everything above "~".
struct SetCase {
  PercentEncodeSet set;
  std::string encoded;
};

TEST(UrlPercentEncoding, EachSetEncodesExactlyItsCharacters) {
  const SetCase cases[] = {
      {PercentEncodeSet::Fragment, " \"<>`"},
      {PercentEncodeSet::SpecialQuery, " \"#'<>"},
      {PercentEncodeSet::Path, " \"#<>?`{}"},
      {PercentEncodeSet::Userinfo, " \"#/:;<=>?@[\\]^`{|}"},
  };
  for (const auto& expected : cases) {
    std::string encoded;
    // The characters are collected in code order, so the expected strings in the table must be
    // sorted by ASCII value too.
    for (char32_t c = 0x20; c <= 0x7E; ++c) {
      if (is_in_encode_set(expected.set, c)) encoded.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(encoded, expected.encoded);
    for (const char32_t c : {char32_t{0x00}, char32_t{0x1F}, char32_t{0x7F}, char32_t{0x80}, char32_t{0x1F600}}) {
      EXPECT_TRUE(is_in_encode_set(expected.set, c)) << static_cast<unsigned>(c);
    }
  }
}

TEST(UrlPercentEncoding, EncodesUtf8BytesInUpperCase) {
  const std::pair<char32_t, std::string> cases[] = {
      {U'a', "a"}, {U' ', "%20"}, {0x7F, "%7F"}, {U'é', "%C3%A9"}, {U'☃', "%E2%98%83"}, {0x1F600, "%F0%9F%98%80"},
  };
  for (const auto& [code_point, expected] : cases) {
    std::string out;
    append_percent_encoded(code_point, PercentEncodeSet::Path, out);
    EXPECT_EQ(out, expected);
  }
}

// A "%" without two hex digits after it is copied, and reading goes on with the very next
// character: in "%%41" the first "%" stays and "%41" becomes "A", giving "%A".
TEST(UrlPercentEncoding, DecodesOnlyCompleteEscapes) {
  const std::pair<std::string, std::string> cases[] = {
      {"%41%62", "Ab"}, {"%e2%98%83", "\u2603"}, {"%", "%"}, {"%4", "%4"}, {"%zz%4G", "%zz%4G"}, {"a%2", "a%2"},
      {"%%41", "%A"},   {"%00", std::string(1, '\0')},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(percent_decode(text), expected) << text;
}

}  // namespace
}  // namespace tessavorin::url
