/*
 * Talks to the desktop's notification service through synchronous D-Bus calls, where a failed call
 * comes back as an empty reply. find() must succeed first: it records the bus id, the server's
 * unique name and whether the server accepts markup in bodies. notify() and close() then address
 * that unique name and send nothing when there is none, so after a failed find() or a lose()
 * another find() is needed before a notification can be shown.
 */
#include "reminder_agent/notification_server.h"

#include <cstring>
#include <memory>

#include "reminder_agent/body_markup.h"

namespace tessavorin::reminder_agent {
namespace {

constexpr const char* kApplicationName = "Tessavorin";
constexpr const char* kDesktopEntry = "com.tessavorin.app";
constexpr const char* kDefaultActionLabel = "打开";

struct VariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// Consumes `parameters` when it is floating, as a fresh g_variant_new result is; null stands for a
// method without arguments. GDBus checks the reply against `reply_type` and reports a mismatch as
// an error, so callers may unpack a non-empty result without checking its shape.
Variant call(GDBusConnection* bus, const char* name, const char* path, const char* interface, const char* method,
             GVariant* parameters, const char* reply_type) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, name, path, interface, method, parameters,
                                                G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                                                nullptr, &error);
  // On an error the reply is null, so the caller gets an empty Variant and the reason is dropped.
  if (error != nullptr) g_error_free(error);
  return Variant(reply);
}

Variant call_bus(GDBusConnection* bus, const char* method, GVariant* parameters, const char* reply_type) {
  return call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, parameters,
              reply_type);
}

}  // namespace

bool NotificationServer::find() {
  // Cleared first so that each early return leaves found() false; it is set again only after all
  // three calls have answered.
  owner_.reset();
  const Variant capabilities =
      call(bus_, kNotificationsName, kNotificationsPath, kNotificationsInterface, "GetCapabilities", nullptr, "(as)");
  if (!capabilities) return false;
  body_markup_ = false;
  GVariantIter* iter = nullptr;
  g_variant_get(capabilities.get(), "(as)", &iter);
  const gchar* capability = nullptr;
  // "&s" lends a pointer into `capabilities` instead of a copy, so the strings are not freed here;
  // the iterator itself is.
  while (g_variant_iter_next(iter, "&s", &capability)) {
    if (std::strcmp(capability, "body-markup") == 0) body_markup_ = true;
  }
  g_variant_iter_free(iter);
  // Asked after GetCapabilities because that call may have started the server; before it, the name
  // might have had no owner.
  const Variant owner = call_bus(bus_, "GetNameOwner", g_variant_new("(s)", kNotificationsName), "(s)");
  const Variant bus_id = call_bus(bus_, "GetId", nullptr, "(s)");
  if (!owner || !bus_id) return false;
  const gchar* text = nullptr;
  g_variant_get(bus_id.get(), "(&s)", &text);
  bus_id_ = text;
  g_variant_get(owner.get(), "(&s)", &text);
  owner_ = text;
  return true;
}

std::optional<std::uint32_t> NotificationServer::notify(const ToastText& text) {
  if (!owner_) return std::nullopt;
  const std::string body = body_markup_ ? escape_body_markup(text.body) : text.body;
  // The list alternates an action's identifier and its label. The g_variant_new call below
  // consumes both builders, so neither is cleared here.
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&actions, "s", "default");
  g_variant_builder_add(&actions, "s", kDefaultActionLabel);
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(kDesktopEntry));
  // Sent to the owner that answered, so that a notification never reaches a later server
  // whose ids the agent has not recorded.
  const Variant reply = call(bus_, owner_->c_str(), kNotificationsPath, kNotificationsInterface, "Notify",
                             g_variant_new("(susssasa{sv}i)", kApplicationName, 0u, "", text.title.c_str(),
                                           body.c_str(), &actions, &hints, -1),
                             "(u)");
  if (!reply) return std::nullopt;
  std::uint32_t id = 0;
  g_variant_get(reply.get(), "(u)", &id);
  return id;
}

void NotificationServer::close(std::uint32_t id) {
  if (!owner_) return;
  (void)call(bus_, owner_->c_str(), kNotificationsPath, kNotificationsInterface, "CloseNotification",
             g_variant_new("(u)", id), "()");
}

}  // namespace tessavorin::reminder_agent
