/*
 * Launches a link through GIO and reports by string: an empty one means the launch succeeded.
 */
#include "desktop_services/open_url.h"

#include <gio/gio.h>

namespace tessavorin::desktop_services {

std::string open_url(std::string_view url) {
  GError* error = nullptr;
  // GIO needs a terminating NUL, which a view may lack.
  const std::string text(url);
  if (g_app_info_launch_default_for_uri(text.c_str(), nullptr, &error)) return {};
  std::string message = error ? error->message : "cannot open the link";
  if (error) g_error_free(error);
  return message;
}

}  // namespace tessavorin::desktop_services
