/*
 * Builds reminder toasts, puts them on the notifier's schedule, and empties the schedule or the
 * delivered history. Checking and scheduling share one preparation step, so both load the same
 * document and convert the fire time the same way, and report the same errors for them. Adding to
 * the schedule comes last, after every property is set, so an earlier failure leaves the schedule
 * untouched. Clearing does not rely on its own walk but reads the schedule again to confirm the
 * outcome.
 */
#include "windows_api/toast_schedule.h"

#include "platform_fields/rfc3339.h"
#include "reminder_content/reminder_hash.h"
#include "reminder_content/toast_content.h"
#include "windows_api/date_time.h"

namespace tessavorin::windows_api {
namespace {

using platform_contract::fail;
using platform_contract::PlatformError;

base::Unexpected<PlatformError> operation_failed() { return fail(PlatformError::platform_operation_failed()); }

// Owns the loaded document until the scheduled toast has been created from it.
struct PreparedToast {
  std::unique_ptr<XmlDocument> document;
  DateTime delivery_time = 0;
};

// Steps 1 to 4 of scheduling: the document, its text, and the delivery time.
PlatformResult<PreparedToast> prepare_reminder_toast(NotificationPlatform& platform, std::string_view workspace_id,
                                                     std::uint64_t revision, const platform_contract::Item& item) {
  auto document = platform.create_xml_document();
  if (!document || !*document) return operation_failed();
  {
    const std::string xml = windows_reminders::build_reminder_toast_xml(workspace_id, revision, item);
    // A refused text is blamed on the item's content, hence invalid input, while failing to create
    // the document above is a platform failure.
    if (!(*document)->load_xml(xml)) return fail(PlatformError::invalid_input());
  }
  const auto delivery_time = delivery_time_of(item.fire_at);
  if (!delivery_time) return fail(delivery_time.error());
  return PreparedToast{std::move(*document), *delivery_time};
}

}  // namespace

PlatformResult<DateTime> delivery_time_of(std::string_view fire_at) {
  const auto instant = platform_contract::parse_rfc3339(fire_at);
  if (!instant) return fail(PlatformError::invalid_input());
  // For "1970-01-01T01:00:30.9+01:00" the whole seconds are 30. A well-formed time that this
  // conversion refuses is also reported as invalid input.
  const auto time = date_time_from_unix_seconds(instant->unix_seconds);
  if (!time) return fail(PlatformError::invalid_input());
  return *time;
}

PlatformResult<void> check_reminder_toast(NotificationPlatform& platform, std::string_view workspace_id,
                                          std::uint64_t revision, const platform_contract::Item& item) {
  auto prepared = prepare_reminder_toast(platform, workspace_id, revision, item);
  if (!prepared) return fail(prepared.error());
  return {};
}

PlatformResult<void> schedule_reminder_toast(ToastNotifierHandle& handle, std::string_view workspace_id,
                                             std::uint64_t revision, const platform_contract::Item& item) {
  auto prepared = prepare_reminder_toast(handle.platform(), workspace_id, revision, item);
  if (!prepared) return fail(prepared.error());
  auto toast = handle.platform().create_scheduled_toast_notification(*prepared->document, prepared->delivery_time);
  if (!toast || !*toast) return operation_failed();
  const std::string tag = windows_reminders::reminder_tag(workspace_id, item);
  // Id and Tag carry the same string. list_scheduled_toast_ids reads the Id and
  // collect_pending_ids compares it with reminder_tag, so a different Id here would make a
  // scheduled reminder look as if it were not pending.
  if (!(*toast)->set_id(tag)) return operation_failed();
  if (!(*toast)->set_tag(tag)) return operation_failed();
  if (!(*toast)->set_group(windows_reminders::toast_group(workspace_id))) return operation_failed();
  if (!handle.notifier().add_to_schedule(**toast)) return operation_failed();
  return {};
}

PlatformResult<void> clear_scheduled_toasts(ToastNotifierHandle& handle) {
  {
    auto list = handle.notifier().scheduled_toasts();
    if (!list || !*list) return operation_failed();
    auto walk = (*list)->first();
    if (!walk || !*walk) return operation_failed();
    for (;;) {
      const auto has_current = (*walk)->has_current();
      if (!has_current || !*has_current) break;
      auto entry = (*walk)->current();
      if (!entry || !*entry) break;
      const auto moved = (*walk)->move_next();
      if (!moved) break;  // the entry in hand is not removed
      // Removed only after the walk has moved on, so the iterator is not standing on the entry
      // that is taken out.
      if (!handle.notifier().remove_from_schedule(**entry)) return operation_failed();
      if (!*moved) break;
    }
  }
  // The walk can stop early without an error, so the schedule is fetched afresh. With three toasts
  // and a failed move at the second, only the first is removed; the new list then has size 2 and
  // the call fails.
  auto again = handle.notifier().scheduled_toasts();
  if (!again || !*again) return operation_failed();
  const auto size = (*again)->size();
  if (!size || *size != 0) return operation_failed();
  return {};
}

PlatformResult<void> clear_notification_history(NotificationPlatform& platform) {
  auto history = platform.history();
  if (!history || !*history) return operation_failed();
  if (!(*history)->clear_with_id(kApplicationId)) return operation_failed();
  return {};
}

}  // namespace tessavorin::windows_api
