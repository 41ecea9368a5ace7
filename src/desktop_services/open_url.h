// Opening a link with the desktop's default handler (GIO).
#pragma once

#include <string>
#include <string_view>

namespace tessavorin::desktop_services {

// Opens an http or https URL with the system's default handler; the error text on failure.
std::string open_url(std::string_view url);

}  // namespace tessavorin::desktop_services
