/*
 * Checks UTF-8 validation, decoding of single code points and counting of UTF-16 units. Validation
 * judges a whole text, decoding works at a byte offset with a sequence length, and counting also
 * gives a result for malformed bytes.
 */
#include "json/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tessavorin::json {
namespace {

TEST(IsUtf8, AcceptsWellFormedAndRefusesEverythingElse) {
  struct Case {
    std::string text;
    bool valid;
  };
  // The accepted rows hold the first and last code point of each sequence length, and the refused
  // ones step just outside: F4 8F BF BF is U+10FFFF, F4 90 80 80 would be one more. The lone zero
  // byte needs its explicit length, or the text would be empty.
  for (const Case& c : {
           Case{"", true}, Case{"plain ASCII \x7f", true}, Case{std::string("\0", 1), true},
           Case{"\xC2\x80 \xDF\xBF", true},               // U+0080, U+07FF
           Case{"\xE0\xA0\x80 \xEF\xBF\xBF", true},       // U+0800, U+FFFF
           Case{"\xED\x9F\xBF \xEE\x80\x80", true},       // U+D7FF, U+E000
           Case{"\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF", true},  // U+10000, U+10FFFF
           Case{"\xC0\x80", false}, Case{"\xC1\xBF", false},  // overlong two bytes
           Case{"\xE0\x9F\xBF", false},                       // overlong three bytes
           Case{"\xF0\x8F\xBF\xBF", false},                   // overlong four bytes
           Case{"\xED\xA0\x80", false}, Case{"\xED\xBF\xBF", false},  // surrogates
           Case{"\xF4\x90\x80\x80", false}, Case{"\xF5\x80\x80\x80", false},  // above U+10FFFF
           Case{"\x80", false}, Case{"a\xBF", false},          // lone continuation bytes
           Case{"\xC2", false}, Case{"\xE2\x82", false}, Case{"\xF0\x9F\x98", false},  // cut short
           Case{"\xE2\x28\xA1", false}, Case{"\xFF", false}}) {
    EXPECT_EQ(is_utf8(c.text), c.valid) << testing::PrintToString(c.text);
  }
}

TEST(DecodeUtf8, GivesTheCodePoint) {
  // Sequences of 1, 2, 3 and 4 bytes, which therefore start at offsets 0, 1, 3 and 6.
  const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
  EXPECT_EQ(decode_utf8(text, 0, utf8_sequence_length(text, 0)), U'a');
  EXPECT_EQ(decode_utf8(text, 1, utf8_sequence_length(text, 1)), U'\u00E9');
  EXPECT_EQ(decode_utf8(text, 3, utf8_sequence_length(text, 3)), U'\u4E2D');
  EXPECT_EQ(decode_utf8(text, 6, utf8_sequence_length(text, 6)), U'\U0001F600');
}

TEST(Utf16Units, CountsSurrogatePairsAndStrayBytes) {
  EXPECT_EQ(utf16_units(""), 0U);
  EXPECT_EQ(utf16_units("a\xC3\xA9\xE4\xB8\xAD"), 3U);
  // U+1F600 lies above U+FFFF, so its four bytes count as a surrogate pair.
  EXPECT_EQ(utf16_units("\xF0\x9F\x98\x80"), 2U);
  // FF begins no sequence and C3 lacks its second byte; each counts as one unit, which with the
  // "a" makes 3.
  EXPECT_EQ(utf16_units("a\xFF\xC3"), 3U);
}

}  // namespace
}  // namespace tessavorin::json
