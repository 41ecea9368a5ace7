/*
 * Sorts a copy by delivery time, equal times keeping their order, and splits it at now and at the
 * cutoff. A toast exactly at either limit is due.
 */
#include "reminder_agent/delivery_plan.h"

#include <algorithm>

namespace tessavorin::reminder_agent {

DeliveryPlan plan_delivery(const std::vector<Scheduled>& scheduled, DateTime now) {
  std::vector<Scheduled> ordered = scheduled;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Scheduled& a, const Scheduled& b) { return a.delivery < b.delivery; });
  DeliveryPlan plan;
  for (const Scheduled& toast : ordered) {
    if (toast.delivery > now) {
      // The list is sorted, so the first future toast is the earliest.
      if (!plan.next_wake) plan.next_wake = toast.delivery;
    } else if (toast.delivery < now - kOverdueCutoff) {
      plan.expired.push_back(toast.seq);
    } else {
      plan.due.push_back(toast.seq);
    }
  }
  return plan;
}

}  // namespace tessavorin::reminder_agent
