/*
 * Opens the program's toast notifier, answers queries on it and reports a failed platform call as
 * one common error. Opening enters the apartment, creates the notifier and, while the given
 * first-use state is unset, shows and removes the first-use toast. The duty to leave the apartment
 * sits with a local hold during the open, which covers the early returns, and passes to the handle
 * on success. Pending reminders are found by computing each item's tag again and looking it up
 * among the scheduled ids.
 */
#include "windows_api/toast_notifier.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "reminder_content/reminder_hash.h"
#include "windows_api/date_time.h"

namespace tessavorin::windows_api {
namespace {

using platform_contract::fail;
using platform_contract::PlatformError;

base::Unexpected<PlatformError> operation_failed() { return fail(PlatformError::platform_operation_failed()); }

// Leaves the apartment when destroyed, unless released to a handle.
class ApartmentHold {
 public:
  ApartmentHold(Apartment& apartment, bool entered) : apartment_(apartment), entered_(entered) {}
  ApartmentHold(const ApartmentHold&) = delete;
  ApartmentHold& operator=(const ApartmentHold&) = delete;
  ~ApartmentHold() {
    if (entered_) apartment_.leave();
  }
  // Clears the flag as it hands it over, so the hold's destructor does not leave an apartment that
  // the handle will leave later.
  bool release() { return std::exchange(entered_, false); }

 private:
  Apartment& apartment_;
  bool entered_;
};

PlatformResult<void> show_first_use_toast(NotificationPlatform& platform, ToastNotifier& notifier,
                                          const PreciseClock& clock) {
  auto document = platform.create_xml_document();
  // The first test catches a failed call, the second a successful one that carries a null pointer;
  // the object results below are checked the same way.
  if (!document || !*document) return operation_failed();
  if (!(*document)->load_xml(kFirstUseToastXml)) return operation_failed();
  auto toast = platform.create_toast_notification(**document);
  if (!toast || !*toast) return operation_failed();
  if (!(*toast)->set_suppress_popup(true)) return operation_failed();
  if (!(*toast)->set_tag(kFirstUseToastTag)) return operation_failed();
  if (!(*toast)->set_group(kFirstUseToastGroup)) return operation_failed();
  const auto now = unix_seconds_from_date_time(clock.now());
  if (!now) return operation_failed();
  // With the clock at Unix second 1000 the toast expires at 1015. It is set before the show, so
  // the toast goes away even if the removal below fails.
  const auto expires = date_time_from_unix_seconds(*now + kFirstUseToastLifetimeSeconds);
  if (!expires || !(*toast)->set_expiration_time(*expires)) return operation_failed();
  if (!notifier.show(**toast)) return operation_failed();
  auto history = platform.history();
  if (!history || !*history) return operation_failed();
  // A failure here fails the whole open and leaves `shown` false, so the next open shows the toast
  // again.
  return remove_history_toast(kFirstUseToastTag, kFirstUseToastGroup, std::move(*history));
}

}  // namespace

FirstUseToastState& process_first_use_toast_state() {
  static FirstUseToastState state;
  return state;
}

// The source is left with a null notifier and a cleared flag, so its destructor does nothing and
// the apartment is left once. Its notifier() must not be used afterwards.
ToastNotifierHandle::ToastNotifierHandle(ToastNotifierHandle&& other) noexcept
    : platform_(other.platform_),
      notifier_(std::move(other.notifier_)),
      apartment_entered_(std::exchange(other.apartment_entered_, false)) {}

ToastNotifierHandle::~ToastNotifierHandle() {
  // Reset by hand because members are destroyed only after the destructor's body, which would
  // release the notifier after the apartment was left.
  notifier_.reset();
  if (apartment_entered_) platform_->apartment().leave();
}

PlatformResult<ToastNotifierHandle> open_toast_notifier(NotificationPlatform& platform, const PreciseClock& clock,
                                                        FirstUseToastState& first_use) {
  const auto entry = platform.apartment().enter_multithreaded();
  if (!entry) return operation_failed();
  // Only an entry reported as Entered has to be paired with a leave; after another successful
  // answer neither the hold nor the handle leaves.
  ApartmentHold hold(platform.apartment(), *entry == ApartmentEntry::Entered);

  auto notifier = platform.create_toast_notifier_with_id(kApplicationId);
  if (!notifier || !*notifier) return operation_failed();
  if (!first_use.shown) {
    if (auto shown = show_first_use_toast(platform, **notifier, clock); !shown) {
      // The notifier goes before the apartment, as a handle's close does.
      notifier->reset();
      return fail(shown.error());
    }
    first_use.shown = true;
  }
  const bool entered = hold.release();
  return ToastNotifierHandle(platform, std::move(*notifier), entered);
}

PlatformResult<bool> notifications_enabled(ToastNotifierHandle& handle) {
  const auto setting = handle.notifier().setting();
  if (!setting) return operation_failed();
  return *setting == NotificationSetting::Enabled;
}

PlatformResult<std::vector<std::string>> list_scheduled_toast_ids(ToastNotifierHandle& handle) {
  auto list = handle.notifier().scheduled_toasts();
  if (!list || !*list) return operation_failed();
  auto walk = (*list)->first();
  list->reset();
  if (!walk || !*walk) return operation_failed();

  std::vector<std::string> ids;
  for (;;) {
    const auto has_current = (*walk)->has_current();
    if (!has_current || !*has_current) break;
    auto entry = (*walk)->current();
    if (!entry || !*entry) break;
    // The walk advances before the id is read, so an entry whose advance fails is not listed: with
    // three toasts and a failure on moving past the second, the result holds the first id alone.
    const auto moved = (*walk)->move_next();
    if (!moved) break;  // the entry in hand is released, not handed out
    auto id = (*entry)->id();
    if (!id) return operation_failed();
    ids.push_back(std::move(*id));
    // False means that the entry just added was the last one.
    if (!*moved) break;
  }
  return ids;
}

std::vector<std::string> collect_pending_ids(const std::vector<platform_contract::Item>& items,
                                             const std::optional<std::string>& workspace_id, bool enabled,
                                             const std::vector<std::string>& scheduled_ids) {
  std::vector<std::string> pending;
  if (items.empty() || !enabled || !workspace_id) return pending;
  for (const auto& item : items) {
    const std::string tag = windows_reminders::reminder_tag(*workspace_id, item);
    // The tag is what gets compared, but the item's own id is what is returned. For items A, B, C
    // and scheduled tags of C and A the result is A, C.
    if (std::find(scheduled_ids.begin(), scheduled_ids.end(), tag) != scheduled_ids.end()) pending.push_back(item.id);
  }
  return pending;
}

PlatformResult<void> remove_history_toast(std::string_view tag, std::string_view group,
                                          std::unique_ptr<ToastHistory> history) {
  // A null history counts as a failed operation.
  if (!history || !history->remove_grouped_tag_with_id(tag, group, kApplicationId)) return operation_failed();
  return {};
}

PlatformResult<void> commit_toast_changes(ToastNotifierHandle& handle) {
  if (!handle.notifier().commit()) return operation_failed();
  return {};
}

}  // namespace tessavorin::windows_api
