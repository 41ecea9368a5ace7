// The notification facilities of the Windows Runtime that the reminder code calls, declared as
// small interfaces with the platform's semantics: the calling thread's apartment, XML
// documents, toast and scheduled-toast objects, the toast notifier of one application id with
// its schedule, the notification history, and the precise system clock.
//
// Every call either succeeds or fails; a failure carries no detail (the platform's error
// information is dropped where it happens). Implementations: the file-backed substitute of
// this machine (file_notifications.h) and the in-memory double of the tests
// (memory_notifications.h).
//
// Objects are used on the thread that made them. The callers serialize all use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace tessavorin::windows_api {

struct ApiFailure {
  bool operator==(const ApiFailure&) const = default;
};

template <class T>
using ApiResult = base::Expected<T, ApiFailure>;

inline base::Unexpected<ApiFailure> api_failure() { return {ApiFailure{}}; }

// A Windows DateTime: 100-nanosecond intervals since 1601-01-01T00:00:00Z.
using DateTime = std::int64_t;

// How entering the multithreaded apartment went: entered (to be left again), or the thread was
// already in another apartment (nothing to leave).
enum class ApartmentEntry { Entered, OtherMode };

class Apartment {
 public:
  virtual ~Apartment() = default;
  virtual ApiResult<ApartmentEntry> enter_multithreaded() = 0;
  // Undoes one successful Entered.
  virtual void leave() = 0;
};

class XmlDocument {
 public:
  virtual ~XmlDocument() = default;
  // Parses `text` into the document; fails on text that is not well-formed XML.
  virtual ApiResult<void> load_xml(std::string_view text) = 0;
  // The text last loaded (empty before the first load).
  virtual const std::string& xml() const = 0;
};

// A toast to show now.
class ToastNotification {
 public:
  virtual ~ToastNotification() = default;
  virtual ApiResult<void> set_suppress_popup(bool suppress) = 0;
  virtual ApiResult<void> set_tag(std::string_view tag) = 0;
  virtual ApiResult<void> set_group(std::string_view group) = 0;
  virtual ApiResult<void> set_expiration_time(DateTime expires) = 0;
};

// A toast to deliver at a given time; made by the platform or handed out by a schedule walk.
class ScheduledToastNotification {
 public:
  virtual ~ScheduledToastNotification() = default;
  virtual ApiResult<void> set_id(std::string_view id) = 0;
  virtual ApiResult<void> set_tag(std::string_view tag) = 0;
  virtual ApiResult<void> set_group(std::string_view group) = 0;
  virtual ApiResult<std::string> id() const = 0;
};

// A walk over a list of scheduled toasts.
class ScheduledToastWalk {
 public:
  virtual ~ScheduledToastWalk() = default;
  virtual ApiResult<bool> has_current() = 0;
  virtual ApiResult<std::unique_ptr<ScheduledToastNotification>> current() = 0;
  virtual ApiResult<bool> move_next() = 0;
};

// The toasts scheduled at the moment of the query; later changes do not change the list.
class ScheduledToastList {
 public:
  virtual ~ScheduledToastList() = default;
  virtual ApiResult<std::unique_ptr<ScheduledToastWalk>> first() = 0;
  virtual ApiResult<std::uint32_t> size() = 0;
};

// Whether the application's toasts may appear; only Enabled lets them.
enum class NotificationSetting {
  Enabled = 0,
  DisabledForApplication = 1,
  DisabledForUser = 2,
  DisabledByGroupPolicy = 3,
  DisabledByManifest = 4,
};

// The toast notifier of one application id.
class ToastNotifier {
 public:
  virtual ~ToastNotifier() = default;
  virtual ApiResult<NotificationSetting> setting() = 0;
  virtual ApiResult<void> show(ToastNotification& toast) = 0;
  virtual ApiResult<std::unique_ptr<ScheduledToastList>> scheduled_toasts() = 0;
  virtual ApiResult<void> add_to_schedule(ScheduledToastNotification& toast) = 0;
  // Removing a toast that was delivered meanwhile succeeds.
  virtual ApiResult<void> remove_from_schedule(ScheduledToastNotification& toast) = 0;
  // Makes the changes made through this notifier so far durable and visible to the delivery
  // of notifications; a failure leaves none of them made.
  virtual ApiResult<void> commit() = 0;
};

// The notification centre's history of delivered toasts.
class ToastHistory {
 public:
  virtual ~ToastHistory() = default;
  virtual ApiResult<void> clear_with_id(std::string_view application_id) = 0;
  virtual ApiResult<void> remove_grouped_tag_with_id(std::string_view tag, std::string_view group,
                                                     std::string_view application_id) = 0;
};

// The runtime classes and statics the reminder code reaches.
class NotificationPlatform {
 public:
  virtual ~NotificationPlatform() = default;
  virtual Apartment& apartment() = 0;
  virtual ApiResult<std::unique_ptr<ToastNotifier>> create_toast_notifier_with_id(std::string_view application_id) = 0;
  virtual ApiResult<std::unique_ptr<ToastHistory>> history() = 0;
  virtual ApiResult<std::unique_ptr<XmlDocument>> create_xml_document() = 0;
  virtual ApiResult<std::unique_ptr<ToastNotification>> create_toast_notification(const XmlDocument& content) = 0;
  virtual ApiResult<std::unique_ptr<ScheduledToastNotification>> create_scheduled_toast_notification(
      const XmlDocument& content, DateTime delivery_time) = 0;
};

// The system clock at its full precision.
class PreciseClock {
 public:
  virtual ~PreciseClock() = default;
  virtual DateTime now() const = 0;
};

}  // namespace tessavorin::windows_api
