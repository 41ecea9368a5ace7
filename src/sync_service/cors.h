// Which web origins may read the service's answers: the desktop page's own origin, the
// configured web origins and, in development, loopback origins on any port.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessavorin::sync_service {

// The origin the desktop window's web view reports for the embedded page.
inline constexpr std::string_view kDesktopPageOrigin = "tessavorin://localhost";

class CorsPolicy {
 public:
  CorsPolicy(std::vector<std::string> web_origins, bool development);
  bool allows(std::string_view origin) const;

 private:
  std::vector<std::string> origins_;
  bool development_;
};

// True for "http://" or "https://" followed by localhost, 127.0.0.1 or [::1] and an optional
// port of digits.
bool is_loopback_origin(std::string_view origin);

}  // namespace tessavorin::sync_service
