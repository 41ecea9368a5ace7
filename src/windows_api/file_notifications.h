// The notification platform of this machine: the program's schedule, history and setting live
// in the SQLite file "notifications.sqlite3" of a folder (the data directory's "windows-api"),
// where the reminder delivery agent finds them, so that reminders fire while the program is
// closed. Tables:
//   scheduled(seq, id, tag, toast_group, delivery, content)   delivery: DateTime
//   history(seq, tag, toast_group, content, popup, expires)   popup 0: never shown by the agent
//   settings(app_id, setting)                                 no row: Enabled
//
// One connection per notifier: the notifier opens it with BEGIN IMMEDIATE, so all of one
// command's changes are one transaction, made durable by commit() (or when the notifier is
// released); history objects made while a notifier is open share its transaction. Removing a
// toast that the agent delivered meanwhile succeeds. An XML document accepts well-formed XML.
// The apartment is a no-op here.
//
// One thread at a time (the callers serialize all use); objects stay on the thread that made them.
#pragma once

#include <filesystem>
#include <memory>

#include "windows_api/notification_platform.h"

namespace tessavorin::windows_api {

inline constexpr std::string_view kNotificationsFileName = "notifications.sqlite3";

class FileNotificationPlatform final : public NotificationPlatform {
 public:
  // `folder` is created when missing, at the first use that needs the file.
  explicit FileNotificationPlatform(std::filesystem::path folder);
  ~FileNotificationPlatform() override;

  Apartment& apartment() override;
  ApiResult<std::unique_ptr<ToastNotifier>> create_toast_notifier_with_id(std::string_view application_id) override;
  ApiResult<std::unique_ptr<ToastHistory>> history() override;
  ApiResult<std::unique_ptr<XmlDocument>> create_xml_document() override;
  ApiResult<std::unique_ptr<ToastNotification>> create_toast_notification(const XmlDocument& content) override;
  ApiResult<std::unique_ptr<ScheduledToastNotification>> create_scheduled_toast_notification(
      const XmlDocument& content, DateTime delivery_time) override;

  struct Database;

 private:
  ApiResult<std::shared_ptr<Database>> database();

  std::filesystem::path folder_;
  std::weak_ptr<Database> open_;  // the connection of the open notifier, if any
  std::unique_ptr<Apartment> apartment_;
};

// The system clock at full precision (CLOCK_REALTIME).
class SystemPreciseClock final : public PreciseClock {
 public:
  DateTime now() const override;
};

}  // namespace tessavorin::windows_api
