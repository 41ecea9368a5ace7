// The reconcile engine: turns each new reminder plan into the notifier's schedule exactly,
// atomically and recoverably.
//
// A new plan is first written into the journal as pending, then applied: items whose time has
// come are dropped and counted as missed, the schedule is cleared, one toast is scheduled per
// remaining item (only while notifications are enabled), the notifier's changes are committed,
// and only then does the journal record the plan as current. A failure leaves the plan pending;
// the next engine call of any command applies it again from the start, so a retry never leaves
// two toasts for one item. Delivered notifications stay in the notification centre until the
// plan's workspace changes.
//
// Every operation takes the journal connection of the command, the open notifier and the
// command's one clock reading `now` (whole Unix seconds). Failures are PlatformError values;
// only "CAS_CONFLICT" carries currentRevision.
//
// Not thread-safe: callers hold the reminder state lock for the whole command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/sqlite.h"
#include "windows_api/toast_notifier.h"
#include "windows_reminders/journal.h"

namespace tessavorin::windows_reminders {

// Drops the plan's items that are due at or before `now`, raising missed_count by one for each
// (saturating). An item whose fire time cannot be read is dropped without being counted.
void drop_missed_items(JournalPlan& plan, std::int64_t now);

// Applies a pending plan, if any, and answers the journal as it then stands (nothing pending).
// A pending item whose toast cannot be built (its text or its fire time refused) is left out of
// the applied plan rather than blocking every later command.
PlatformResult<Journal> apply_pending_plan(const storage::Connection& journal, windows_api::ToastNotifierHandle& notifier,
                                           std::int64_t now);

// Replaces the plan by `items` for `workspace_id` when `expected_revision` is the current
// revision. Checks, in this order: the revision ("CAS_CONFLICT"), the revision bound, distinct
// tags, then that every item's toast can be built ("INVALID_INPUT"); nothing is written when
// one fails. Answers the plan now current (revision expected_revision + 1).
PlatformResult<JournalPlan> reconcile_reminders(const storage::Connection& journal,
                                                windows_api::ToastNotifierHandle& notifier,
                                                std::string_view workspace_id, std::uint64_t expected_revision,
                                                std::vector<Item> items, std::int64_t now);

// Removes the listed ids from the current plan of `workspace_id` ("WORKSPACE_INACTIVE" when
// the plan is of none or another workspace) and reconciles the rest. Items already due were
// delivered: they leave the plan without counting as missed.
PlatformResult<JournalPlan> cancel_reminders(const storage::Connection& journal,
                                             windows_api::ToastNotifierHandle& notifier, std::string_view workspace_id,
                                             std::uint64_t expected_revision, const std::vector<std::string>& ids,
                                             std::int64_t now);

}  // namespace tessavorin::windows_reminders
