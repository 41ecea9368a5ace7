/*
 * Checks that SecretBytes owns a copy of its bytes, hands its buffer over when moved and can be
 * wiped in place.
 */
#include "windows_api/secret_bytes.h"

#include <gtest/gtest.h>

#include <utility>

namespace tessavorin::windows_api {
namespace {

TEST(SecretBytes, HoldsACopyUntilWiped) {
  std::string source = "token";
  SecretBytes bytes{std::string_view(source)};
  // Changing the source shows that the bytes were copied and are not a view of it.
  source[0] = 'x';
  EXPECT_EQ(bytes.text(), "token");
  EXPECT_FALSE(bytes.is_wiped());
  bytes.wipe();
  // Wiping clears the contents but keeps the length.
  EXPECT_EQ(bytes.size(), 5u);
  EXPECT_TRUE(bytes.is_wiped());
}

TEST(SecretBytes, MovingHandsTheBufferOver) {
  SecretBytes first{std::string_view("abc")};
  const auto* buffer = first.data();
  SecretBytes second = std::move(first);
  EXPECT_EQ(second.data(), buffer);
  EXPECT_EQ(second.text(), "abc");
  EXPECT_TRUE(first.empty());

  SecretBytes third{std::string_view("xyz")};
  third = std::move(second);
  EXPECT_EQ(third.text(), "abc");
}

TEST(SecretBytes, EmptyIsWiped) {
  SecretBytes none;
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(none.is_wiped());
  none.wipe();
}

}  // namespace
}  // namespace tessavorin::windows_api
