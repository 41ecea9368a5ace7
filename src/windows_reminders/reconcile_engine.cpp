/*
 * Moves reminder plans through the journal and into the notifier's schedule. Both
 * reconcile_reminders and cancel_reminders first settle a plan left pending through
 * apply_pending_plan, and only then compare revisions. A cancel is a reconcile with fewer items,
 * so new plans are written in one place. The journal's pending plan is the recovery point: it is
 * stored before the notifier is touched and cleared after the notifier has committed.
 */
#include "windows_reminders/reconcile_engine.h"

#include <limits>
#include <unordered_set>

#include "platform_contract/reminder_limits.h"
#include "platform_fields/rfc3339.h"
#include "reminder_content/reminder_hash.h"
#include "windows_api/toast_schedule.h"
#include "windows_reminders/journal_database.h"

namespace tessavorin::windows_reminders {
namespace {

using platform_contract::fail;

// True when the item is due at or before `now`; nullopt when its fire time cannot be read.
std::optional<bool> is_due(const Item& item, std::int64_t now) {
  // The bound is inclusive: with now at 1000, an item for 1000 is due and one for 1001 is not.
  const auto instant = platform_contract::parse_rfc3339(item.fire_at);
  if (!instant) return std::nullopt;
  return instant->unix_seconds <= now;
}

}  // namespace

void drop_missed_items(JournalPlan& plan, std::int64_t now) {
  std::vector<Item> kept;
  kept.reserve(plan.items.size());
  for (auto& item : plan.items) {
    const auto due = is_due(item, now);
    if (!due) continue;
    if (*due) {
      // The count stays at its maximum instead of wrapping round to 0.
      if (plan.missed_count != std::numeric_limits<std::uint64_t>::max()) ++plan.missed_count;
      continue;
    }
    kept.push_back(std::move(item));
  }
  plan.items = std::move(kept);
}

PlatformResult<Journal> apply_pending_plan(const storage::Connection& journal, windows_api::ToastNotifierHandle& notifier,
                                           std::int64_t now) {
  auto stored = read_reminder_journal(journal);
  // With nothing pending this returns before touching the notifier, which makes the call cheap to
  // repeat.
  if (!stored || !stored->pending) return stored;

  JournalPlan plan = *stored->pending;
  drop_missed_items(plan, now);
  if (auto cleared = windows_api::clear_scheduled_toasts(notifier); !cleared) return fail(cleared.error());
  // The current plan still names the previous workspace here, which is why reconcile_reminders
  // stores the new plan beside it. Coming from the empty journal, none differs from any workspace,
  // so the history is cleared then too.
  if (plan.workspace_id != stored->current.workspace_id) {
    if (auto cleared = windows_api::clear_notification_history(notifier.platform()); !cleared) {
      return fail(cleared.error());
    }
  }
  const auto enabled = windows_api::notifications_enabled(notifier);
  if (!enabled) return fail(enabled.error());
  // While notifications are disabled the items stay in the plan without toasts, and the plan still
  // becomes current.
  if (*enabled && plan.workspace_id) {
    std::vector<Item> scheduled;
    scheduled.reserve(plan.items.size());
    for (auto& item : plan.items) {
      const auto added = windows_api::schedule_reminder_toast(notifier, *plan.workspace_id, plan.revision, item);
      if (!added) {
        // Only a hand-edited journal holds an item that cannot be built; it is left out.
        if (added.error().kind() == PlatformError::Kind::InvalidInput) continue;
        return fail(added.error());
      }
      scheduled.push_back(std::move(item));
    }
    plan.items = std::move(scheduled);
  }
  // The schedule is durable before the journal says the plan is applied.
  if (auto committed = windows_api::commit_toast_changes(notifier); !committed) return fail(committed.error());

  // If this write fails the plan is still pending, and the next call clears the schedule and
  // builds it again.
  Journal applied{std::move(plan), std::nullopt};
  if (auto written = write_reminder_journal(journal, applied); !written) return fail(written.error());
  return applied;
}

PlatformResult<JournalPlan> reconcile_reminders(const storage::Connection& journal,
                                                windows_api::ToastNotifierHandle& notifier,
                                                std::string_view workspace_id, std::uint64_t expected_revision,
                                                std::vector<Item> items, std::int64_t now) {
  // The revision is compared after settling. If an earlier call stored revision 6 as pending and
  // then failed, this call applies it first, so a repeat that still expects 5 gets the conflict
  // with 6.
  auto settled = apply_pending_plan(journal, notifier, now);
  if (!settled) return fail(settled.error());
  const JournalPlan& current = settled->current;
  if (expected_revision != current.revision) return fail(PlatformError::cas_conflict(current.revision));
  // The largest revision accepted is kRevisionBound - 2, which makes the new one kRevisionBound -
  // 1.
  if (expected_revision >= platform_contract::kRevisionBound - 1) return fail(PlatformError::invalid_input());

  std::unordered_set<std::string> tags;
  tags.reserve(items.size());
  for (const auto& item : items) {
    if (!tags.insert(reminder_tag(workspace_id, item)).second) return fail(PlatformError::invalid_input());
  }
  const std::uint64_t revision = expected_revision + 1;
  // Testing each item before the write reports a bad one to the caller; once pending,
  // apply_pending_plan would leave it out silently.
  for (const auto& item : items) {
    if (auto checked = windows_api::check_reminder_toast(notifier.platform(), workspace_id, revision, item); !checked) {
      return fail(checked.error());
    }
  }

  // The missed count carries over only within a workspace. With 3 missed so far and one new item
  // already due, the same workspace ends at 4 and another at 1.
  const bool same_workspace = current.workspace_id && *current.workspace_id == workspace_id;
  Journal written{current, JournalPlan{revision, std::string(workspace_id), std::move(items),
                                       same_workspace ? current.missed_count : 0}};
  if (auto stored = write_reminder_journal(journal, written); !stored) return fail(stored.error());

  // This reads back the plan just stored and drops the due items, so a new plan takes the same
  // path as a recovered one.
  auto applied = apply_pending_plan(journal, notifier, now);
  if (!applied) return fail(applied.error());
  return std::move(applied->current);
}

PlatformResult<JournalPlan> cancel_reminders(const storage::Connection& journal,
                                             windows_api::ToastNotifierHandle& notifier, std::string_view workspace_id,
                                             std::uint64_t expected_revision, const std::vector<std::string>& ids,
                                             std::int64_t now) {
  auto settled = apply_pending_plan(journal, notifier, now);
  if (!settled) return fail(settled.error());
  const JournalPlan& current = settled->current;
  if (expected_revision != current.revision) return fail(PlatformError::cas_conflict(current.revision));
  if (!current.workspace_id || *current.workspace_id != workspace_id) return fail(PlatformError::workspace_inactive());

  // The views point into the caller's ids, which outlive this set. An id that matches no item is
  // ignored, and the revision still rises by one.
  const std::unordered_set<std::string_view> cancelled(ids.begin(), ids.end());
  std::vector<Item> remaining;
  remaining.reserve(current.items.size());
  for (const auto& item : current.items) {
    if (cancelled.contains(item.id)) continue;
    const auto due = is_due(item, now);
    // Left in, these items would be counted by drop_missed_items, which runs later with the same
    // now.
    if (!due || *due) continue;  // delivered already, not missed
    remaining.push_back(item);
  }
  // The second settling inside finds nothing pending, so the revision checked above still holds.
  return reconcile_reminders(journal, notifier, workspace_id, expected_revision, std::move(remaining), now);
}

}  // namespace tessavorin::windows_reminders
