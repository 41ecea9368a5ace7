#include "windows_product/reminder_activation.h"

namespace tessavorin::windows_product {

// Reminder URLs are recognised once the notification layer exists; until then no URL is one,
// so nothing is stored and start-up goes on.
std::optional<ReminderActivation> parse_reminder_url(std::string_view) { return std::nullopt; }

bool PendingActivationSlot::store(ReminderActivation activation) {
  std::lock_guard lock(mutex_);
  if (poisoned_) return false;
  waiting_ = std::move(activation);
  return true;
}

std::optional<ReminderActivation> PendingActivationSlot::take() {
  std::lock_guard lock(mutex_);
  if (poisoned_) return std::nullopt;
  auto taken = std::move(waiting_);
  waiting_.reset();
  return taken;
}

void PendingActivationSlot::poison() {
  std::lock_guard lock(mutex_);
  poisoned_ = true;
}

PendingActivationSlot& pending_reminder_activation() {
  static PendingActivationSlot slot;
  return slot;
}

}  // namespace tessavorin::windows_product
