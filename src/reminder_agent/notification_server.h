// The desktop's notification server (org.freedesktop.Notifications on the session bus) as the
// delivery agent uses it: found by asking its capabilities, then Notify with the "default"
// action and the program's desktop-entry hint (the body escaped when the server announces
// "body-markup") and CloseNotification. `key` names the server that answered: the bus's id and
// the server's unique name, so that ids of an earlier login or server are told apart.
//
// Main thread only; calls block for at most kCallTimeoutMs.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <optional>
#include <string>

#include "reminder_agent/toast_text.h"

namespace tessavorin::reminder_agent {

inline constexpr const char* kNotificationsName = "org.freedesktop.Notifications";
inline constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
inline constexpr const char* kNotificationsInterface = "org.freedesktop.Notifications";
inline constexpr int kCallTimeoutMs = 5000;

class NotificationServer {
 public:
  explicit NotificationServer(GDBusConnection* bus) : bus_(bus) {}

  // Asks for the server (which may start it); true when one answered.
  bool find();
  // Forgets the server that answered (it left the bus or failed a call).
  void lose() { owner_.reset(); }
  bool found() const { return owner_.has_value(); }
  const std::string& owner() const { return *owner_; }
  std::string key() const { return bus_id_ + "/" + owner_.value_or(""); }

  // The id of the shown notification; none when the call failed.
  std::optional<std::uint32_t> notify(const ToastText& text);
  void close(std::uint32_t id);

 private:
  GDBusConnection* bus_;
  std::optional<std::string> owner_;
  std::string bus_id_;
  bool body_markup_ = false;
};

}  // namespace tessavorin::reminder_agent
