// The in-memory double of the notification platform, for tests. It keeps the schedule, the
// history and the setting in plain members, records the calls in order, and fails any step on
// request: fail_at(step, n) makes the n-th call of that step from now fail (once), and
// fail_always(step) makes every call fail until clear_failures().
//
// Not thread-safe; one test thread uses it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "windows_api/notification_platform.h"

namespace tessavorin::windows_api {

enum class ApiStep {
  EnterApartment,
  CreateNotifier,
  History,
  CreateXmlDocument,
  LoadXml,
  CreateToast,
  SetSuppressPopup,
  SetToastTag,
  SetToastGroup,
  SetExpiration,
  Show,
  RemoveGroupedTag,
  ClearWithId,
  Setting,
  ScheduledToasts,
  First,
  HasCurrent,
  Current,
  MoveNext,
  ReadId,
  Size,
  CreateScheduledToast,
  SetId,
  SetScheduledTag,
  SetScheduledGroup,
  AddToSchedule,
  RemoveFromSchedule,
  Commit,
};

struct MemoryScheduledToast {
  std::string id;
  std::string tag;
  std::string group;
  DateTime delivery_time = 0;
  std::string xml;
  std::uint64_t serial = 0;  // identity within the double
};

struct MemoryShownToast {
  std::string tag;
  std::string group;
  std::string xml;
  bool suppress_popup = false;
  DateTime expiration_time = 0;
};

class MemoryNotificationPlatform final : public NotificationPlatform {
 public:
  MemoryNotificationPlatform();
  ~MemoryNotificationPlatform() override;

  // Platform
  Apartment& apartment() override;
  ApiResult<std::unique_ptr<ToastNotifier>> create_toast_notifier_with_id(std::string_view application_id) override;
  ApiResult<std::unique_ptr<ToastHistory>> history() override;
  ApiResult<std::unique_ptr<XmlDocument>> create_xml_document() override;
  ApiResult<std::unique_ptr<ToastNotification>> create_toast_notification(const XmlDocument& content) override;
  ApiResult<std::unique_ptr<ScheduledToastNotification>> create_scheduled_toast_notification(
      const XmlDocument& content, DateTime delivery_time) override;

  // Failures
  void fail_at(ApiStep step, int nth = 1);
  void fail_always(ApiStep step);
  void clear_failures();
  // True when this call of `step` is to fail; counts the call. Used by the double's objects.
  bool should_fail(ApiStep step);

  // State the tests set and read.
  ApartmentEntry apartment_entry = ApartmentEntry::Entered;
  int apartment_enters = 0;
  int apartment_leaves = 0;
  NotificationSetting setting = NotificationSetting::Enabled;
  bool removals_take_effect = true;  // false: a removal succeeds but leaves the toast
  std::vector<MemoryScheduledToast> scheduled;
  std::vector<MemoryShownToast> shown;      // every toast shown, in order
  std::vector<MemoryShownToast> centre;     // the notification history
  std::vector<std::string> calls;           // "show", "remove_grouped_tag", "clear_with_id", "add", "remove", "commit"
  std::vector<std::string> application_ids; // of every notifier made and history call
  int commits = 0;
  std::uint64_t next_serial = 1;

 private:
  class MemoryApartment;
  std::unique_ptr<MemoryApartment> apartment_;
  std::map<ApiStep, int> fail_countdown_;
  std::map<ApiStep, bool> fail_always_;
};

}  // namespace tessavorin::windows_api

namespace tessavorin::windows_api {

// A clock that reads what the test set.
class FixedClock final : public PreciseClock {
 public:
  explicit FixedClock(DateTime time = 0) : time(time) {}
  DateTime now() const override { return time; }
  DateTime time;
};

}  // namespace tessavorin::windows_api
