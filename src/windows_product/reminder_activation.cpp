/*
 * Turns a reminder URL into a checked activation, holds it in a mutex-guarded slot, and hands it
 * out later if the reminder journal agrees. Parsing splits the text into three pieces, tests each,
 * and then rebuilds the URL to compare it with the input. The job empties the slot first and reads
 * the journal under the state lock afterwards. A poisoned slot stays poisoned, since nothing here
 * resets the flag.
 */
#include "windows_product/reminder_activation.h"

#include <array>
#include <charconv>

#include "platform_contract/reminder_limits.h"
#include "reminder_content/reminder_hash.h"
#include "reminder_content/reminder_url.h"
#include "windows_reminders/journal_database.h"

namespace tessavorin::windows_product {
namespace {

using platform_contract::fail;
using platform_contract::PlatformError;

// The workspace hash takes lowercase digits only, while a record id may use either case, hence two
// tests.
bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool is_hex(char c) { return is_lower_hex(c) || (c >= 'A' && c <= 'F'); }

bool is_workspace_hash(std::string_view piece) {
  if (piece.size() != 64) return false;
  for (char c : piece) {
    if (!is_lower_hex(c)) return false;
  }
  return true;
}

bool is_record_id(std::string_view piece) {
  if (piece.size() != 36) return false;
  for (std::size_t at = 0; at < piece.size(); ++at) {
    // Dashes at these offsets leave groups of 8, 4, 4, 4 and 12 digits.
    const bool dash = at == 8 || at == 13 || at == 18 || at == 23;
    if (dash ? piece[at] != '-' : !is_hex(piece[at])) return false;
  }
  return true;
}

// Decimal without sign or leading zero, at most 2^53 - 1.
std::optional<std::uint64_t> read_revision(std::string_view piece) {
  // "0" passes, while "07" and the empty text do not, so each number has a single spelling.
  if (piece.empty() || (piece.size() > 1 && piece[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // from_chars stops at the first character that is not a digit: "12x" ends one short of the text
  // and is refused. A number too large for 64 bits sets the error.
  if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  if (value > platform_contract::kRevisionBound) return std::nullopt;
  return value;
}

}  // namespace

PlatformResult<ReminderActivation> parse_reminder_url(std::string_view url) {
  // Only the canonical text is accepted, so the pieces are read straight from it: any text a
  // URL parser would normalise (case, spaces, dot segments, escapes, a query or a fragment, a
  // port or user name) differs from the canonical form and is refused.
  const auto refused = [] { return fail(PlatformError::invalid_input()); };
  if (url.size() > kMaxReminderUrlBytes) return refused();
  const std::string prefix = std::string(windows_reminders::kReminderUrlScheme) + "://open/";
  if (!url.starts_with(prefix)) return refused();
  std::string_view rest = url.substr(prefix.size());
  std::array<std::string_view, 3> pieces;
  // For HASH/7/ID the first two rounds cut at a slash and the last takes the remainder. A missing
  // slash fails in the early rounds, an extra one in the last.
  for (std::size_t index = 0; index < pieces.size(); ++index) {
    const auto slash = rest.find('/');
    if (index + 1 < pieces.size()) {
      if (slash == std::string_view::npos) return refused();
      pieces[index] = rest.substr(0, slash);
      rest = rest.substr(slash + 1);
    } else {
      if (slash != std::string_view::npos) return refused();
      pieces[index] = rest;
    }
  }
  if (!is_workspace_hash(pieces[0]) || !is_record_id(pieces[2])) return refused();
  const auto revision = read_revision(pieces[1]);
  if (!revision) return refused();
  // The URL has the revision in the middle, but the struct keeps it last, so piece 2 comes before
  // the number.
  ReminderActivation activation{std::string(pieces[0]), std::string(pieces[2]), *revision};
  if (windows_reminders::build_reminder_url(activation.workspace_hash, activation.revision, activation.record_id) != url) {
    return refused();
  }
  return activation;
}

bool PendingActivationSlot::store(ReminderActivation activation) {
  std::lock_guard lock(mutex_);
  if (poisoned_) return false;
  waiting_ = std::move(activation);
  return true;
}

PlatformResult<std::optional<ReminderActivation>> PendingActivationSlot::take() {
  std::lock_guard lock(mutex_);
  if (poisoned_) return fail(PlatformError::platform_operation_failed());
  // Moving out of an optional leaves it engaged. The exchange with nullopt is what empties the
  // slot, so an activation is handed out once.
  return std::exchange(waiting_, std::nullopt);
}

void PendingActivationSlot::poison() {
  std::lock_guard lock(mutex_);
  poisoned_ = true;
}

PendingActivationSlot& pending_reminder_activation() {
  // The language initialises a local static once, even when several threads arrive together.
  static PendingActivationSlot slot;
  return slot;
}

PlatformResult<std::optional<ReminderActivation>> take_reminder_activation_job(PendingActivationSlot& slot,
                                                                               State& state) {
  // take() has released the slot's mutex when it returns, so the two locks never overlap. The
  // activation has left the slot from here on, even if the journal then cannot be read.
  auto taken = slot.take();
  if (!taken || !*taken) return taken;
  const ReminderActivation activation = std::move(**taken);

  auto guard = state.lock();
  if (guard.poisoned()) return fail(PlatformError::platform_operation_failed());
  std::optional<windows_reminders::JournalPlan> current;
  {
    auto connection = windows_reminders::open_reminder_journal(*guard);
    if (!connection) return fail(connection.error());
    auto journal = windows_reminders::read_reminder_journal(*connection);
    if (!journal) return fail(journal.error());
    // Moving the plan out lets the connection end with this block; the comparisons below need
    // nothing else from the journal. The state lock stays held until the return.
    current = std::move(journal->current);
  }
  if (!current->workspace_id) return std::optional<ReminderActivation>();
  if (!windows_reminders::workspace_hash_matches(activation.workspace_hash, *current->workspace_id)) {
    return std::optional<ReminderActivation>();
  }
  // With the journal at revision 5, activations of 3 and 5 are handed out and one of 6 gives none.
  if (activation.revision > current->revision) return std::optional<ReminderActivation>();
  return std::optional<ReminderActivation>(activation);
}

}  // namespace tessavorin::windows_product
