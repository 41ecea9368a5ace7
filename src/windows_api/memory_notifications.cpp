/*
 * Simulates the notification platform with small objects that all refer back to one
 * MemoryNotificationPlatform, which holds the shared state and must outlive them. Text goes from
 * an XML document into a toast, and from there into the platform's lists when the toast is shown
 * or scheduled. Listing the schedule hands out copies, and a serial number ties such a copy to its
 * entry when it is removed. Nearly every step first asks should_fail, which also counts the call,
 * so a failing step returns before it changes or logs anything else.
 */
#include "windows_api/memory_notifications.h"

#include <algorithm>

#include "windows_api/xml_well_formed.h"

namespace tessavorin::windows_api {
namespace {

using Platform = MemoryNotificationPlatform;

class MemoryXmlDocument final : public XmlDocument {
 public:
  explicit MemoryXmlDocument(Platform& platform) : platform_(platform) {}
  ApiResult<void> load_xml(std::string_view text) override {
    // should_fail stands first so that the call is counted even when the text is malformed. On
    // either failure the text loaded earlier stays.
    if (platform_.should_fail(ApiStep::LoadXml) || !is_well_formed_xml(text)) return api_failure();
    xml_ = std::string(text);
    return {};
  }
  const std::string& xml() const override { return xml_; }

 private:
  Platform& platform_;
  std::string xml_;
};

// The setters change only this object's `value`. The platform sees it when the notifier's show
// copies it, so later changes do not reach a toast already shown.
class MemoryToast final : public ToastNotification {
 public:
  MemoryToast(Platform& platform, std::string xml) : platform_(platform) { value.xml = std::move(xml); }
  ApiResult<void> set_suppress_popup(bool suppress) override {
    if (platform_.should_fail(ApiStep::SetSuppressPopup)) return api_failure();
    value.suppress_popup = suppress;
    return {};
  }
  ApiResult<void> set_tag(std::string_view tag) override {
    if (platform_.should_fail(ApiStep::SetToastTag)) return api_failure();
    value.tag = std::string(tag);
    return {};
  }
  ApiResult<void> set_group(std::string_view group) override {
    if (platform_.should_fail(ApiStep::SetToastGroup)) return api_failure();
    value.group = std::string(group);
    return {};
  }
  ApiResult<void> set_expiration_time(DateTime expires) override {
    if (platform_.should_fail(ApiStep::SetExpiration)) return api_failure();
    value.expiration_time = expires;
    return {};
  }
  MemoryShownToast value;

 private:
  Platform& platform_;
};

// Serves both for a new toast, whose serial is still 0, and for a copy of a schedule entry, which
// carries that entry's serial. Changing such a copy leaves the schedule as it is.
class MemoryScheduled final : public ScheduledToastNotification {
 public:
  MemoryScheduled(Platform& platform, MemoryScheduledToast value) : value(std::move(value)), platform_(platform) {}
  ApiResult<void> set_id(std::string_view id) override {
    if (platform_.should_fail(ApiStep::SetId)) return api_failure();
    value.id = std::string(id);
    return {};
  }
  ApiResult<void> set_tag(std::string_view tag) override {
    if (platform_.should_fail(ApiStep::SetScheduledTag)) return api_failure();
    value.tag = std::string(tag);
    return {};
  }
  ApiResult<void> set_group(std::string_view group) override {
    if (platform_.should_fail(ApiStep::SetScheduledGroup)) return api_failure();
    value.group = std::string(group);
    return {};
  }
  // Reading the id can fail and counts as a step too. The const method may do this because
  // platform_ is a reference to a non-const platform.
  ApiResult<std::string> id() const override {
    if (platform_.should_fail(ApiStep::ReadId)) return api_failure();
    return value.id;
  }
  MemoryScheduledToast value;

 private:
  Platform& platform_;
};

class MemoryWalk final : public ScheduledToastWalk {
 public:
  MemoryWalk(Platform& platform, std::vector<MemoryScheduledToast> entries)
      : platform_(platform), entries_(std::move(entries)) {}
  ApiResult<bool> has_current() override {
    if (platform_.should_fail(ApiStep::HasCurrent)) return api_failure();
    return position_ < entries_.size();
  }
  ApiResult<std::unique_ptr<ScheduledToastNotification>> current() override {
    // Asking for a toast past the end, or in an empty list, is a failure rather than a null
    // pointer.
    if (platform_.should_fail(ApiStep::Current) || position_ >= entries_.size()) return api_failure();
    return std::unique_ptr<ScheduledToastNotification>(std::make_unique<MemoryScheduled>(platform_, entries_[position_]));
  }
  ApiResult<bool> move_next() override {
    if (platform_.should_fail(ApiStep::MoveNext)) return api_failure();
    // The position stops at the end. With two entries the first call moves 0 to 1 and answers
    // true, the second moves 1 to 2 and answers false, and further calls stay at 2. An injected
    // failure above does not move it.
    if (position_ < entries_.size()) ++position_;
    return position_ < entries_.size();
  }

 private:
  Platform& platform_;
  std::vector<MemoryScheduledToast> entries_;
  std::size_t position_ = 0;
};

// Holds its own copy of the schedule, and each walk gets another, so toasts can be removed during
// a walk without shifting its position or skipping entries.
class MemoryList final : public ScheduledToastList {
 public:
  MemoryList(Platform& platform, std::vector<MemoryScheduledToast> entries)
      : platform_(platform), entries_(std::move(entries)) {}
  ApiResult<std::unique_ptr<ScheduledToastWalk>> first() override {
    if (platform_.should_fail(ApiStep::First)) return api_failure();
    return std::unique_ptr<ScheduledToastWalk>(std::make_unique<MemoryWalk>(platform_, entries_));
  }
  ApiResult<std::uint32_t> size() override {
    if (platform_.should_fail(ApiStep::Size)) return api_failure();
    return static_cast<std::uint32_t>(entries_.size());
  }

 private:
  Platform& platform_;
  std::vector<MemoryScheduledToast> entries_;
};

class MemoryNotifier final : public ToastNotifier {
 public:
  explicit MemoryNotifier(Platform& platform) : platform_(platform) {}
  ApiResult<NotificationSetting> setting() override {
    if (platform_.should_fail(ApiStep::Setting)) return api_failure();
    return platform_.setting;
  }
  ApiResult<void> show(ToastNotification& toast) override {
    if (platform_.should_fail(ApiStep::Show)) return api_failure();
    // Only this double's toasts carry `value`; the reference cast throws std::bad_cast for another
    // implementation's toast.
    const auto& value = dynamic_cast<MemoryToast&>(toast).value;
    platform_.calls.push_back("show");
    // `shown` keeps the toast for good as far as this code goes, while `centre` loses it when the
    // history is cleared or its tag and group are removed. A second toast with the same tag and
    // group is added beside the first.
    platform_.shown.push_back(value);
    platform_.centre.push_back(value);
    return {};
  }
  ApiResult<std::unique_ptr<ScheduledToastList>> scheduled_toasts() override {
    if (platform_.should_fail(ApiStep::ScheduledToasts)) return api_failure();
    return std::unique_ptr<ScheduledToastList>(std::make_unique<MemoryList>(platform_, platform_.scheduled));
  }
  ApiResult<void> add_to_schedule(ScheduledToastNotification& toast) override {
    if (platform_.should_fail(ApiStep::AddToSchedule)) return api_failure();
    auto value = dynamic_cast<MemoryScheduled&>(toast).value;
    // The serial goes to the stored copy; the caller's object keeps the one it had. To remove the
    // entry later, use the object that a walk hands out, since removal compares serials and not
    // ids or tags.
    value.serial = platform_.next_serial++;
    platform_.calls.push_back("add");
    platform_.scheduled.push_back(std::move(value));
    return {};
  }
  ApiResult<void> remove_from_schedule(ScheduledToastNotification& toast) override {
    if (platform_.should_fail(ApiStep::RemoveFromSchedule)) return api_failure();
    const auto serial = dynamic_cast<MemoryScheduled&>(toast).value.serial;
    // Logged before the switch is looked at, so a removal without effect still appears in `calls`.
    // A serial that matches no entry also succeeds, as for a toast delivered meanwhile.
    platform_.calls.push_back("remove");
    if (platform_.removals_take_effect) {
      std::erase_if(platform_.scheduled, [&](const MemoryScheduledToast& entry) { return entry.serial == serial; });
    }
    return {};
  }
  // Additions and removals have already reached the platform's schedule by now; this step just
  // logs and counts the commit.
  ApiResult<void> commit() override {
    if (platform_.should_fail(ApiStep::Commit)) return api_failure();
    platform_.calls.push_back("commit");
    ++platform_.commits;
    return {};
  }

 private:
  Platform& platform_;
};

class MemoryHistory final : public ToastHistory {
 public:
  explicit MemoryHistory(Platform& platform) : platform_(platform) {}
  ApiResult<void> clear_with_id(std::string_view application_id) override {
    if (platform_.should_fail(ApiStep::ClearWithId)) return api_failure();
    platform_.calls.push_back("clear_with_id");
    platform_.application_ids.emplace_back(application_id);
    // Shown toasts store no application id, so the whole history is cleared whichever id is given;
    // the id is merely recorded for the test.
    platform_.centre.clear();
    return {};
  }
  ApiResult<void> remove_grouped_tag_with_id(std::string_view tag, std::string_view group,
                                             std::string_view application_id) override {
    if (platform_.should_fail(ApiStep::RemoveGroupedTag)) return api_failure();
    platform_.calls.push_back("remove_grouped_tag");
    platform_.application_ids.emplace_back(application_id);
    // Tag and group must both match exactly, and all toasts that match go. Finding none is a
    // success.
    std::erase_if(platform_.centre,
                  [&](const MemoryShownToast& toast) { return toast.tag == tag && toast.group == group; });
    return {};
  }

 private:
  Platform& platform_;
};

}  // namespace

class MemoryNotificationPlatform::MemoryApartment final : public Apartment {
 public:
  explicit MemoryApartment(Platform& platform) : platform_(platform) {}
  ApiResult<ApartmentEntry> enter_multithreaded() override {
    if (platform_.should_fail(ApiStep::EnterApartment)) return api_failure();
    // Only Entered is counted, because OtherMode leaves nothing to undo. A caller that pairs its
    // calls correctly ends with equal apartment_enters and apartment_leaves.
    if (platform_.apartment_entry == ApartmentEntry::Entered) ++platform_.apartment_enters;
    return platform_.apartment_entry;
  }
  void leave() override { ++platform_.apartment_leaves; }

 private:
  Platform& platform_;
};

// The apartment gets *this while later members, the failure maps among them, are not yet
// constructed. Its constructor may therefore store the reference but not call the platform.
MemoryNotificationPlatform::MemoryNotificationPlatform() : apartment_(std::make_unique<MemoryApartment>(*this)) {}
// Defined here, after MemoryApartment is complete, because the unique_ptr must be able to delete
// it.
MemoryNotificationPlatform::~MemoryNotificationPlatform() = default;

Apartment& MemoryNotificationPlatform::apartment() { return *apartment_; }

ApiResult<std::unique_ptr<ToastNotifier>> MemoryNotificationPlatform::create_toast_notifier_with_id(
    std::string_view application_id) {
  if (should_fail(ApiStep::CreateNotifier)) return api_failure();
  // The id is recorded but not given to the notifier: notifiers for different ids share one
  // schedule and one setting.
  application_ids.emplace_back(application_id);
  return std::unique_ptr<ToastNotifier>(std::make_unique<MemoryNotifier>(*this));
}

ApiResult<std::unique_ptr<ToastHistory>> MemoryNotificationPlatform::history() {
  if (should_fail(ApiStep::History)) return api_failure();
  return std::unique_ptr<ToastHistory>(std::make_unique<MemoryHistory>(*this));
}

ApiResult<std::unique_ptr<XmlDocument>> MemoryNotificationPlatform::create_xml_document() {
  if (should_fail(ApiStep::CreateXmlDocument)) return api_failure();
  return std::unique_ptr<XmlDocument>(std::make_unique<MemoryXmlDocument>(*this));
}

ApiResult<std::unique_ptr<ToastNotification>> MemoryNotificationPlatform::create_toast_notification(
    const XmlDocument& content) {
  if (should_fail(ApiStep::CreateToast)) return api_failure();
  // The text is copied as it stands, so loading the document again does not change the toast, and
  // a document never loaded gives an empty text.
  return std::unique_ptr<ToastNotification>(std::make_unique<MemoryToast>(*this, content.xml()));
}

ApiResult<std::unique_ptr<ScheduledToastNotification>> MemoryNotificationPlatform::create_scheduled_toast_notification(
    const XmlDocument& content, DateTime delivery_time) {
  if (should_fail(ApiStep::CreateScheduledToast)) return api_failure();
  MemoryScheduledToast value;
  value.xml = content.xml();
  value.delivery_time = delivery_time;
  return std::unique_ptr<ScheduledToastNotification>(std::make_unique<MemoryScheduled>(*this, std::move(value)));
}

// A new count replaces one still pending for the step. A count of 0 or less acts like 1 and fails
// the next call.
void MemoryNotificationPlatform::fail_at(ApiStep step, int nth) { fail_countdown_[step] = nth; }
void MemoryNotificationPlatform::fail_always(ApiStep step) { fail_always_[step] = true; }
void MemoryNotificationPlatform::clear_failures() {
  fail_countdown_.clear();
  fail_always_.clear();
}

// Call this once per simulated step, since asking uses up the count. After fail_at(step, 3) the
// count goes 3, 2, 1 with two calls passing; the third brings it to 0, drops the entry and fails,
// and the fourth passes again.
bool MemoryNotificationPlatform::should_fail(ApiStep step) {
  // A permanent failure returns before the countdown is touched, so a pending fail_at count stands
  // still meanwhile.
  if (fail_always_[step]) return true;
  const auto found = fail_countdown_.find(step);
  if (found == fail_countdown_.end()) return false;
  if (--found->second > 0) return false;
  fail_countdown_.erase(found);
  return true;
}

}  // namespace tessavorin::windows_api
