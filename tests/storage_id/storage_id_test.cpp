/*
 * Checks is_storage_id with a table of accepted and refused texts, including both sides of the
 * length limits.
 */
#include "storage_id/storage_id.h"

#include <gtest/gtest.h>

#include <string>

namespace tessavorin::storage_id {
namespace {

TEST(IsStorageId, OneTo160BytesOfTheAllowedCharacters) {
  struct Case {
    std::string text;
    bool valid;
  };
  // The text with a NUL byte is built with its length of 3; without it the string would end after
  // the a and be a valid id.
  for (const Case& c : {Case{"guest", true}, Case{"a", true}, Case{std::string(160, 'x'), true},
                        Case{std::string(161, 'x'), false}, Case{"", false},
                        Case{"account:0123abcdef:3f2a-B_c.d", true}, Case{"AZaz09-.:_", true},
                        Case{"a/b", false}, Case{"a b", false}, Case{"a\\b", false}, Case{"a,b", false},
                        Case{"caf\xC3\xA9", false}, Case{std::string("a\0b", 3), false}, Case{"a\n", false},
                        Case{"%41", false}, Case{"a+b", false}}) {
    EXPECT_EQ(is_storage_id(c.text), c.valid) << c.text;
  }
}

}  // namespace
}  // namespace tessavorin::storage_id
