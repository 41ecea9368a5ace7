// A reminder activation: which record of which workspace a clicked reminder opens, and the
// process-wide slot where at most one waits for the page to take it.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tessavorin::windows_product {

struct ReminderActivation {
  std::string workspace_hash;  // 64 lowercase hexadecimal digits
  std::string record_id;       // UUID text
  std::uint64_t revision = 0;
};

// Parses a "tessavorin-reminder" URL; nullopt when it is not a valid reminder URL.
std::optional<ReminderActivation> parse_reminder_url(std::string_view url);

// Holds at most one activation; a newer one replaces an older one. Thread-safe. A slot whose
// lock was poisoned by a failure ignores writes and answers nothing.
class PendingActivationSlot {
 public:
  bool store(ReminderActivation activation);
  std::optional<ReminderActivation> take();
  void poison();

 private:
  std::mutex mutex_;
  std::optional<ReminderActivation> waiting_;
  bool poisoned_ = false;
};

// The process's `pending_reminder_activation`, created on first use.
PendingActivationSlot& pending_reminder_activation();

// Empties the slot; answers the activation only when it belongs to the reminder journal's
// current workspace and is not newer than the journal's revision. Blocking (it reads the
// journal); runs on the blocking pool.
std::optional<ReminderActivation> take_reminder_activation_job();

}  // namespace tessavorin::windows_product
