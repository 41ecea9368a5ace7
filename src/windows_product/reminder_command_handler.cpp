/*
 * Answers the reminder commands, which arrive as a name and a JSON request, from the reminder
 * journal and the toast notifier. The handler takes the state lock, opens the journal and asks
 * whether the notification identity is registered. Without it, a reduced answer is given and no
 * notifier is opened; with it, a notifier is opened for this one command and the work goes to
 * registered_answer. The lock is held until the reply is ready, so commands that share a State run
 * one after another.
 */
#include "windows_product/reminder_command_handler.h"

#include "json/read.h"
#include "platform_contract/reminder_items.h"
#include "platform_fields/record_codec.h"
#include "windows_api/toast_notifier.h"
#include "windows_reminders/journal_database.h"
#include "windows_reminders/reconcile_engine.h"

namespace tessavorin::windows_product {
namespace {

using platform::PlatformOutcome;
using platform_contract::fail;
using platform_contract::PlatformError;

constexpr std::string_view kStatus = "reminders_status";
constexpr std::string_view kReconcile = "reminders_reconcile";
constexpr std::string_view kCancel = "reminders_cancel";
constexpr std::string_view kPermission = "native_request_notification_permission";

nlohmann::json status_reply(const windows_reminders::JournalPlan& plan, std::string_view permission,
                            std::string_view timing, std::string_view background,
                            const std::vector<std::string>& pending_ids) {
  // Both kinds of status reply come from here and carry the same seven keys; a plan without a
  // workspace gives null, not a missing key.
  return nlohmann::json{
      {"activeWorkspaceId", plan.workspace_id ? nlohmann::json(*plan.workspace_id) : nlohmann::json(nullptr)},
      {"background", background},
      {"missedCount", plan.missed_count},
      {"pendingIds", pending_ids},
      {"permission", permission},
      {"revision", plan.revision},
      {"timing", timing},
  };
}

std::string_view permission_of(bool enabled) { return enabled ? "granted" : "denied"; }

// Status still reports what the journal has stored, but applies no pending plan, as that takes a
// notifier. Any name other than the status and permission commands gets platform_unavailable.
PlatformOutcome unregistered_answer(std::string_view name, const storage::Connection& journal) {
  if (name == kStatus) {
    auto stored = windows_reminders::read_reminder_journal(journal);
    if (!stored) return fail(stored.error());
    return status_reply(stored->current, "unavailable", "unavailable", "unavailable", {});
  }
  if (name == kPermission) return nlohmann::json{{"permission", "unavailable"}};
  return fail(PlatformError::platform_unavailable());
}

// The reminder commands with the identity registered and the notifier open.
PlatformOutcome registered_answer(std::string_view name, nlohmann::json& request, const storage::Connection& journal,
                                  windows_api::ToastNotifierHandle& notifier, std::int64_t now) {
  // Answered before the request is looked at, because this command needs no workspace id.
  if (name == kPermission) {
    const auto enabled = windows_api::notifications_enabled(notifier);
    if (!enabled) return fail(enabled.error());
    return nlohmann::json{{"permission", permission_of(*enabled)}};
  }
  // The object test makes a request that is an array or null look like one with missing members,
  // which ends as invalid input.
  const auto member = [&](std::string_view key) -> nlohmann::json* {
    return request.is_object() ? json::find_member(request, key) : nullptr;
  };
  const nlohmann::json* workspace_value = member("workspaceId");
  const std::string* workspace_id = workspace_value ? json::read_text(*workspace_value) : nullptr;
  if (workspace_id == nullptr) return fail(PlatformError::invalid_input());

  if (name == kStatus) {
    // The reply is built from the plan this call returns, so a plan left pending is dealt with
    // before its ids are collected. A status request can thus change the queue.
    const auto settled = windows_reminders::apply_pending_plan(journal, notifier, now);
    if (!settled) return fail(settled.error());
    const auto enabled = windows_api::notifications_enabled(notifier);
    if (!enabled) return fail(enabled.error());
    const auto scheduled = windows_api::list_scheduled_toast_ids(notifier);
    if (!scheduled) return fail(scheduled.error());
    const auto& plan = settled->current;
    return status_reply(plan, permission_of(*enabled), "inexact", "scheduled",
                        windows_api::collect_pending_ids(plan.items, plan.workspace_id, *enabled, *scheduled));
  }

  const nlohmann::json* revision_value = member("expectedRevision");
  // A missing member and one that read_unsigned cannot read both end as nullopt and are refused
  // alike.
  const auto expected_revision = revision_value ? json::read_unsigned(*revision_value) : std::nullopt;
  if (!expected_revision) return fail(PlatformError::invalid_input());

  // This error only fills the variable: cancel and reconcile overwrite it, and the last branch
  // returns by itself.
  PlatformResult<windows_reminders::JournalPlan> plan = fail(PlatformError::invalid_input());
  if (name == kCancel) {
    nlohmann::json* ids_value = member("ids");
    if (ids_value == nullptr) return fail(PlatformError::invalid_input());
    // Only the "ids" member is moved out of the request. `workspace_id` points to another member,
    // so it stays valid for the call below.
    auto ids = platform_contract::read_list<std::string>(std::move(*ids_value));
    if (!ids) return fail(PlatformError::invalid_input());
    plan = windows_reminders::cancel_reminders(journal, notifier, *workspace_id, *expected_revision, *ids, now);
  } else if (name == kReconcile) {
    nlohmann::json* items_value = member("items");
    if (items_value == nullptr) return fail(PlatformError::invalid_input());
    auto items = platform_contract::parse_reminder_items(std::move(*items_value));
    if (!items) return fail(PlatformError::invalid_input());
    plan = windows_reminders::reconcile_reminders(journal, notifier, *workspace_id, *expected_revision,
                                                  std::move(*items), now);
  } else {
    // An unknown name gets this far only with a readable workspace id and revision, and fails with
    // the same error as a request lacking them.
    return fail(PlatformError::invalid_input());
  }
  if (!plan) return fail(plan.error());
  // The count is what the notifier lists afterwards, not the number of items sent. An error from
  // the listing comes after the plan was carried out, so a failed reply does not mean that nothing
  // changed.
  const auto scheduled = windows_api::list_scheduled_toast_ids(notifier);
  if (!scheduled) return fail(scheduled.error());
  return nlohmann::json{{"revision", plan->revision}, {"scheduledCount", scheduled->size()}};
}

// Opens the notifier for one command; it is released (its changes made) on return.
PlatformOutcome with_notifier(const ReminderServices& services, std::string_view name, nlohmann::json& request,
                              const storage::Connection& journal) {
  // Declared before the notifier opened on it, so it is destroyed after the notifier.
  const auto platform = services.notification_platform();
  auto notifier = windows_api::open_toast_notifier(*platform, *services.precise_clock, *services.first_use);
  if (!notifier) return fail(notifier.error());
  // Read once, so the whole command works with a single time.
  const std::int64_t now = services.now();
  return registered_answer(name, request, journal, *notifier, now);
}

}  // namespace

PlatformOutcome ReminderCommandHandler::handle_windows_product_command(std::string_view name,
                                                                       nlohmann::json&& request) const {
  // A local of its own lets the cancel and reconcile branches move their lists out of the request.
  nlohmann::json working = std::move(request);
  auto guard = services_.state->lock();
  if (guard.poisoned()) return fail(PlatformError::platform_operation_failed());

  // Declared after `guard`, so the journal is closed before the state lock is released.
  auto journal = windows_reminders::open_reminder_journal(*guard);
  if (!journal) return fail(journal.error());
  // Only a definite false leads to the reduced answer; if the registration cannot be determined,
  // the command fails with that error.
  const auto registered = services_.identity_registered();
  if (!registered) return fail(registered.error());
  if (!*registered) return unregistered_answer(name, *journal);

  PlatformOutcome outcome = with_notifier(services_, name, working, *journal);
  // Runs after failed commands too, since one may have changed the queue before its error. The
  // notifier has been released by now, but the state lock is still held during the callback.
  if (name != kPermission && services_.queue_changed) services_.queue_changed();
  return outcome;
}

}  // namespace tessavorin::windows_product
