/*
 * Checks calendar arithmetic on plain year, month and day values: signed distances, the step to
 * the next day and chronological order, mostly at leap days and year ends.
 */
#include "platform_fields/calendar_date.h"

#include <gtest/gtest.h>

namespace tessavorin::platform_contract {
namespace {

TEST(CalendarDate, DaysBetweenAcrossLeapDaysAndCenturies) {
  EXPECT_EQ(days_between({2028, 2, 27}, {2028, 3, 1}), 3);
  EXPECT_EQ(days_between({2027, 2, 27}, {2027, 3, 1}), 2);
  // The sign follows the argument order, so swapping the dates negates the result.
  EXPECT_EQ(days_between({1970, 1, 1}, {2026, 1, 1}), 20454);
  EXPECT_EQ(days_between({2026, 1, 1}, {1970, 1, 1}), -20454);
  EXPECT_EQ(days_between({0, 1, 1}, {1, 1, 1}), 366);  // 0000 is a leap year
  EXPECT_EQ(days_between({1900, 1, 1}, {1901, 1, 1}), 365);
  // Years 0 to 9999 hold 25 cycles of 146097 days, 3652425 in all; the distance between first and
  // last day is one less.
  EXPECT_EQ(days_between({0, 1, 1}, {9999, 12, 31}), 3652424);
}

TEST(CalendarDate, NextDayRollsOverMonthsAndYears) {
  EXPECT_EQ(next_day({2028, 2, 28}), (CalendarDate{2028, 2, 29}));
  EXPECT_EQ(next_day({2028, 2, 29}), (CalendarDate{2028, 3, 1}));
  EXPECT_EQ(next_day({2027, 2, 28}), (CalendarDate{2027, 3, 1}));
  EXPECT_EQ(next_day({2025, 12, 31}), (CalendarDate{2026, 1, 1}));
  // The year has four digits at most, so the last date has no successor.
  EXPECT_EQ(next_day({9999, 12, 31}), std::nullopt);
}

TEST(CalendarDate, OrderIsChronological) {
  EXPECT_LT((CalendarDate{2025, 12, 31}), (CalendarDate{2026, 1, 1}));
  EXPECT_LT((CalendarDate{2026, 1, 31}), (CalendarDate{2026, 2, 1}));
  EXPECT_EQ((CalendarDate{2026, 1, 1}), (CalendarDate{2026, 1, 1}));
}

}  // namespace
}  // namespace tessavorin::platform_contract
