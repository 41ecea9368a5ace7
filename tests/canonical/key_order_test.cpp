#include "canonical/key_order.h"

#include <gtest/gtest.h>

namespace tessavorin::canonical {
namespace {

TEST(Utf16KeyLess, ComparesUtf16CodeUnits) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  for (const Case& c : {
           Case{"B", "a", true}, Case{"a", "B", false}, Case{"a", "ab", true}, Case{"ab", "a", false},
           Case{"a", "a", false}, Case{"", "a", true}, Case{"", "", false}, Case{"ab", "b", true},
           Case{"z", "\u00e9", true}, Case{"\u00e9", "\u4e2d", true},
           // Above U+FFFF (a surrogate pair) before U+E000 to U+FFFF, unlike byte order.
           Case{"\U0001F600", "\uFFFD", true}, Case{"\uFFFD", "\U0001F600", false},
           Case{"\U0001F600", "\uE000", true}, Case{"\uE000", "\U0001F600", false},
           Case{"\uD7FF", "\U0001F600", true},  // below the surrogates it is byte order again
           Case{"a\U00010000", "a\uFFFF", true}, Case{"x\U0001F600y", "x\U0001F600z", true},
           Case{"\U0001F600", "\U0001F601", true}, Case{"\U00010000", "\U0010FFFF", true},
           Case{"\U0001F600", "\U0001F600a", true}}) {
    EXPECT_EQ(utf16_key_less(c.a, c.b), c.less) << c.a << " < " << c.b;
  }
}

}  // namespace
}  // namespace tessavorin::canonical
