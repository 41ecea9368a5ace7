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

// Until the reminder journal exists there is no current workspace, so a taken activation
// never matches it.
std::optional<ReminderActivation> take_reminder_activation_job() {
  pending_reminder_activation().take();
  return std::nullopt;
}

PendingActivationSlot& pending_reminder_activation() {
  static PendingActivationSlot slot;
  return slot;
}

}  // namespace tessavorin::windows_product
