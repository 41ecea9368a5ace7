/*
 * Checks that a time point becomes whole Unix seconds, held at 0 before 1970.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace tessavorin::platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::system_clock;

TEST(Clock, WholeUnixSecondsAndZeroBefore1970) {
  const system_clock::time_point epoch{};
  EXPECT_EQ(unix_seconds_at(epoch), 0);
  // 1999 ms is 1.999 s: the fraction is dropped, not rounded up to 2.
  EXPECT_EQ(unix_seconds_at(epoch + milliseconds(1999)), 1);
  EXPECT_EQ(unix_seconds_at(epoch + seconds(1767225600)), 1767225600);
  EXPECT_EQ(unix_seconds_at(epoch - milliseconds(1)), 0);
  EXPECT_EQ(unix_seconds_at(epoch - seconds(86400 * 365)), 0);
  EXPECT_GT(current_unix_seconds(), 1'600'000'000);  // some time after 2020
}

}  // namespace
}  // namespace tessavorin::platform
