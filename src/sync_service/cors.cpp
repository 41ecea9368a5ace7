/*
 * Compares an origin, character for character, with a list fixed at construction; in development a
 * loopback origin passes too.
 */
#include "sync_service/cors.h"

#include <algorithm>

namespace tessavorin::sync_service {

CorsPolicy::CorsPolicy(std::vector<std::string> web_origins, bool development)
    : origins_(std::move(web_origins)), development_(development) {
  // The desktop page's origin joins the configured ones, so it passes even when none are
  // configured.
  origins_.emplace_back(kDesktopPageOrigin);
}

bool CorsPolicy::allows(std::string_view origin) const {
  if (std::find(origins_.begin(), origins_.end(), origin) != origins_.end()) return true;
  return development_ && is_loopback_origin(origin);
}

bool is_loopback_origin(std::string_view origin) {
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (!origin.starts_with(scheme)) continue;
    std::string_view rest = origin.substr(scheme.size());
    for (const std::string_view host : {"localhost", "127.0.0.1", "[::1]"}) {
      if (!rest.starts_with(host)) continue;
      std::string_view port = rest.substr(host.size());
      if (port.empty()) return true;
      if (port.front() != ':' || port.size() < 2 || port.size() > 6) return false;
      return std::all_of(port.begin() + 1, port.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
  }
  return false;
}

}  // namespace tessavorin::sync_service
