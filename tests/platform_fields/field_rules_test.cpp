/*
 * Checks the text rules for single fields, mostly through tables of inputs that sit on both sides
 * of each limit. Identifiers, UUIDs and hashes are judged by length and character set, display
 * text by code points and control characters, and dates by exact form and by whether the day
 * exists. Each table runs to its end and prints the failing text, so one run shows every wrong
 * verdict.
 */
#include "platform_fields/field_rules.h"

#include <string>

#include <gtest/gtest.h>

namespace tessavorin::platform_contract {
namespace {

TEST(CheckPlatformId, LengthAndCharacterSet) {
  struct Case {
    std::string text;
    bool accepted;
  };
  // The limit is 160 characters. The account form, with its hash and UUID, takes 8 + 64 + 1 + 36 =
  // 109 and fits.
  const Case cases[] = {
      {"", false},
      {"a", true},
      {std::string(160, 'x'), true},
      {std::string(161, 'x'), false},
      {"guest", true},
      {"A-b.c:d_9", true},
      {"account:" + std::string(64, 'f') + ":3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f", true},
      {"a b", false},
      {"a/b", false},
      {"a+b", false},
      {"caf\xC3\xA9", false},
      {"\xE4\xBC\x9A", false},
  };
  for (const Case& c : cases) EXPECT_EQ(check_platform_id(c.text).has_value(), c.accepted) << c.text;
  EXPECT_EQ(check_platform_id("a b").error(), PlatformError::invalid_input());
}

TEST(IsUuidText, DigitsDashesVersionAndVariant) {
  struct Case {
    const char* text;
    bool accepted;
  };
  // The first digit of the third group is the version, accepted here as 1, 4 and 8 but not 0 or 9;
  // the first of the fourth is the variant, accepted as 9, a and b in either case. The last entry
  // has the right length of 36 and only hex digits, so the missing dashes alone refuse it.
  const Case cases[] = {
      {"3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f", true},
      {"3F2B8C1E-4D5A-4B6C-9D7E-1A2B3C4D5E6F", true},
      {"3F2b8C1e-4d5A-1b6c-Bd7e-1a2b3c4d5e6f", true},
      {"3f2b8c1e-4d5a-8b6c-ad7e-1a2b3c4d5e6f", true},
      {"3f2b8c1e-4d5a-0b6c-9d7e-1a2b3c4d5e6f", false},  // version 0
      {"3f2b8c1e-4d5a-9b6c-9d7e-1a2b3c4d5e6f", false},  // version 9
      {"3f2b8c1e-4d5a-4b6c-cd7e-1a2b3c4d5e6f", false},  // variant c
      {"3f2b8c1e-4d5a-4b6c-7d7e-1a2b3c4d5e6f", false},  // variant 7
      {"3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6", false},   // 35
      {"3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f0", false}, // 37
      {"{3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6}", false},
      {"3f2b8c1e4-d5a-4b6c-9d7e-1a2b3c4d5e6f", false},  // dash one place off
      {"3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6g", false},
      {"00000000-0000-0000-0000-000000000000", false},
      {"ffffffff-ffff-ffff-ffff-ffffffffffff", false},
      {"3f2b8c1e4d5a4b6c9d7e1a2b3c4d5e6f0000", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_uuid_text(c.text), c.accepted) << c.text;
}

TEST(CheckDisplayText, CountsCodePointsAndRefusesControls) {
  struct Case {
    std::string text;
    std::size_t limit;
    bool accepted;
  };
  // The flag is one sign on screen but two code points in eight bytes, so it needs a limit of 2.
  // The last case passes its length to std::string, which would otherwise stop at the zero byte
  // and hold just "a", an accepted text.
  const Case cases[] = {
      {"", 0, true},
      {"\xE4\xBB\x8A\xE5\xA4\xA9\xE6\x9C\x89\xE9\x9B\xA8", 4, true},  // four three-byte characters
      {"abcde", 4, false},
      {"abcd", 4, true},
      {"a\tb", 10, false},
      {"a\nb", 10, false},
      {"a\x7F", 10, false},
      {"a\xC2\x85", 10, false},            // U+0085
      {"a\xC2\x9F", 10, false},            // U+009F
      {"a\xC2\xA0", 10, true},             // U+00A0
      {"a\xE2\x80\xA8", 10, true},         // U+2028
      {"a\xE2\x80\x8B", 10, true},         // U+200B
      {" a ", 3, true},
      {"\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3", 2, true},  // a flag: two regional indicators
      {"\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3", 1, false},
      {std::string("a\0b", 3), 10, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check_display_text(c.text, c.limit).has_value(), c.accepted) << c.text << " / " << c.limit;
  }
}

TEST(ParseCalendarDate, ExactFormAndRealDays) {
  const char* accepted[] = {"2024-02-29", "2000-02-29", "0000-02-29", "0000-01-01", "9999-12-31", "2028-02-29",
                            "2025-04-30", "2025-12-31"};
  for (const char* text : accepted) EXPECT_TRUE(parse_calendar_date(text).has_value()) << text;
  // 1900 is no leap year, as a century must divide by 400, while 2000 and 0000 above do.
  const char* refused[] = {"2023-02-29", "2027-02-29", "1900-02-29", "2024-04-31", "2024-00-10", "2024-13-01",
                           "2024-01-00", "2024-1-01",  "2024-01-1",  "2024/01/01", " 2024-01-01", "+2024-01-01",
                           "2024-01-01T00:00:00Z", "20240-01-01", "2024-01-32", "", "abcd-ef-gh"};
  for (const char* text : refused) EXPECT_FALSE(parse_calendar_date(text).has_value()) << text;
  const auto date = parse_calendar_date("2028-02-29");
  ASSERT_TRUE(date);
  EXPECT_EQ(*date, (CalendarDate{2028, 2, 29}));
}

TEST(ParseDateDigits, UnsignedDecimalUpTo65535) {
  // The two numbers are the start and the exclusive end of the range read: 1 to 3 of "x12y" is
  // "12".
  EXPECT_EQ(*parse_date_digits("2024", 0, 4), 2024);
  EXPECT_EQ(*parse_date_digits("+7", 0, 2), 7);
  EXPECT_EQ(*parse_date_digits("65535", 0, 5), 65535);
  EXPECT_EQ(*parse_date_digits("x12y", 1, 3), 12);
  // Refused are a range without digits, a minus sign, a value one above 65535 and digits followed
  // by something else; a number is never taken from part of the range.
  for (const auto& [text, end] : {std::pair<const char*, std::size_t>{"", 0}, {"+", 1}, {"-1", 2}, {"65536", 5}, {"1a", 2}}) {
    EXPECT_FALSE(parse_date_digits(text, 0, end).has_value()) << text;
  }
}

TEST(IsLowercaseSha256Hex, SixtyFourLowercaseDigits) {
  EXPECT_TRUE(is_lowercase_sha256_hex(std::string(64, 'a')));
  EXPECT_FALSE(is_lowercase_sha256_hex(std::string(63, 'a')));
  EXPECT_FALSE(is_lowercase_sha256_hex(std::string(65, 'a')));
  // The length is right in this case and the next, so only the last character, an upper-case digit
  // and then a letter past f, can cause the refusal.
  EXPECT_FALSE(is_lowercase_sha256_hex(std::string(63, 'a') + "A"));
  EXPECT_FALSE(is_lowercase_sha256_hex(std::string(63, 'a') + "g"));
}

}  // namespace
}  // namespace tessavorin::platform_contract
