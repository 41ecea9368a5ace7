/*
 * Exercises the checks on request bodies at their edges, with one value just inside a limit and
 * one just outside. The body is read as a JSON object first, and its text members are taken from
 * that object. A refusal carries an error whose field is the name the caller passed in, or "body"
 * when the JSON as a whole is turned down.
 */
#include "sync_service/request_body.h"

#include <gtest/gtest.h>

namespace tessavorin::sync_service {
namespace {

TEST(RequestBody, EmailAddressesAreTrimmedLowerCasedAndCappedAt254Units) {
  EXPECT_EQ(*normalized_email("  Ada@Example.COM\t", "email"), "ada@example.com");
  EXPECT_EQ(*normalized_email("\xc3\x84@b", "email"), "\xc3\x84@b");  // only ASCII letters change
  const std::string face = "\xf0\x9f\x98\x80";                        // two UTF-16 units
  // Grows from 2 units by one per turn, so the loop stops at exactly 254.
  std::string at_limit = "@b";
  while (utf16_units(at_limit) < 254) at_limit = "a" + at_limit;
  EXPECT_TRUE(normalized_email(at_limit, "email"));
  EXPECT_FALSE(normalized_email("a" + at_limit, "email"));
  std::string faces;
  // With "@b" this makes 254 units but 506 bytes of UTF-8, so counting bytes would wrongly refuse
  // it.
  for (int i = 0; i < 126; ++i) faces += face;  // 252 units
  EXPECT_TRUE(normalized_email(faces + "@b", "email"));
  EXPECT_FALSE(normalized_email(faces + "x@b", "email"));
  for (const char* bad : {"", "   ", "ab", "@b", "a@", "a\x01@b", "a@b\x7f"}) {
    const auto refused = normalized_email(bad, "email");
    ASSERT_FALSE(refused) << bad;
    EXPECT_EQ(refused.error().code, "INVALID_INPUT");
    EXPECT_EQ(refused.error().field, "email");
  }
}

TEST(RequestBody, PasswordsHoldTwelveToOneHundredTwentyEightCodePoints) {
  // Three bytes but one code point: eleven of them are 33 bytes and still too short.
  const std::string han = "\xe6\xbc\xa2";
  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += han;
  EXPECT_FALSE(check_new_password(eleven, "password"));
  EXPECT_TRUE(check_new_password(eleven + "x", "password"));
  EXPECT_TRUE(check_new_password(std::string(128, 'x'), "password"));
  EXPECT_FALSE(check_new_password(std::string(129, 'x'), "password"));
}

TEST(RequestBody, BodiesAreObjectsWithKnownMembersOnly) {
  EXPECT_TRUE(read_object(R"({"email":"a@b"})", {"email", "password"}));
  for (const char* bad : {"", "[]", "null", R"({"other":1})", R"({"email":1,"email":2})", "{"}) {
    const auto refused = read_object(bad, {"email", "password"});
    ASSERT_FALSE(refused) << bad;
    EXPECT_EQ(refused.error().field, "body");
  }
  const auto object = read_object(R"({"email":5})", {"email"});
  ASSERT_TRUE(object);
  // A number is not text, and an absent member is refused the same way.
  EXPECT_EQ(text_member(*object, "email").error().field, "email");
  EXPECT_EQ(text_member(*object, "password").error().field, "password");
}

}  // namespace
}  // namespace tessavorin::sync_service
