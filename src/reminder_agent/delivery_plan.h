// Which scheduled toasts the delivery agent shows now, which it drops unshown, and when it
// wakes next. Times are Windows DateTime values (100 ns since 1601).
//
// A toast is due when its delivery time is not after `now`; a due toast more than
// kOverdueCutoff late (the machine was off or logged out for longer than a day) is dropped
// unshown: a reminder that late no longer reminds of anything. The next wake is the earliest
// delivery time after `now`.
//
// Pure function; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavorin::reminder_agent {

using DateTime = std::int64_t;

inline constexpr DateTime kIntervalsPerSecond = 10'000'000;
inline constexpr DateTime kOverdueCutoff = 24 * 3600 * kIntervalsPerSecond;

struct Scheduled {
  std::int64_t seq = 0;
  DateTime delivery = 0;
};

struct DeliveryPlan {
  std::vector<std::int64_t> due;      // in delivery order
  std::vector<std::int64_t> expired;  // dropped unshown
  std::optional<DateTime> next_wake;

  bool operator==(const DeliveryPlan&) const = default;
};

DeliveryPlan plan_delivery(const std::vector<Scheduled>& scheduled, DateTime now);

}  // namespace tessavorin::reminder_agent
