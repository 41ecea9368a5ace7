// A reminder activation: which record of which workspace a clicked reminder opens, parsed from
// its reminder URL, and the process-wide slot where at most one waits for the page to take it.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform_fields/platform_error.h"
#include "windows_product/reminder_state.h"

namespace tessavorin::windows_product {

using platform_contract::PlatformResult;

struct ReminderActivation {
  std::string workspace_hash;  // 64 lowercase hexadecimal digits
  std::string record_id;       // 36 characters: hexadecimal digits of either case, dashes at 8, 13, 18, 23
  std::uint64_t revision = 0;  // at most 2^53 - 1

  bool operator==(const ReminderActivation&) const = default;
};

// At most this many bytes are looked at; the longest reminder URL has 145.
inline constexpr std::size_t kMaxReminderUrlBytes = 512;

// The activation of a reminder URL, accepted only in its one canonical form
// "tessavorin-reminder://open/HASH/REVISION/RECORD-ID"; "INVALID_INPUT" for any other text.
PlatformResult<ReminderActivation> parse_reminder_url(std::string_view url);

// Holds at most one activation; a newer one replaces an older one. Thread-safe. A slot whose
// lock was poisoned by a failure stores nothing and answers "PLATFORM_OPERATION_FAILED" to a
// take, keeping what it held.
class PendingActivationSlot {
 public:
  bool store(ReminderActivation activation);
  // The waiting activation (or none), leaving the slot empty.
  PlatformResult<std::optional<ReminderActivation>> take();
  void poison();

 private:
  std::mutex mutex_;
  std::optional<ReminderActivation> waiting_;
  bool poisoned_ = false;
};

// The process's `pending_reminder_activation`, created on first use.
PendingActivationSlot& pending_reminder_activation();

// Empties `slot`; answers the activation only when it belongs to the reminder journal's current
// workspace and is not newer than the journal's revision, none otherwise. Holds the state lock
// (never together with the slot's) while it opens and reads the journal; a pending plan plays
// no part. Blocking; runs on the blocking pool.
PlatformResult<std::optional<ReminderActivation>> take_reminder_activation_job(PendingActivationSlot& slot,
                                                                               State& state);

}  // namespace tessavorin::windows_product
