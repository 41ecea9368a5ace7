// The two handlers behind the platform commands, as the runner sees them: the session vault
// ("session_read", "session_write", "session_delete") and the Windows product handler (the
// four reminder commands). Each receives the command name and the normalized request that the
// platform request gate wrote, reads that value again by member name, and answers a reply
// value or a PlatformError.
//
// Handlers run on blocking-pool threads, several at once: an implementation must be
// thread-safe (the Windows product handler serializes itself under its own state lock).
#pragma once

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform_fields/platform_error.h"

namespace tessavorin::platform {

using PlatformOutcome = platform_contract::PlatformResult<nlohmann::json>;

class SessionCommandHandler {
 public:
  virtual ~SessionCommandHandler() = default;
  virtual PlatformOutcome handle_session_command(std::string_view name, nlohmann::json&& request) const = 0;
};

class WindowsProductCommandHandler {
 public:
  virtual ~WindowsProductCommandHandler() = default;
  virtual PlatformOutcome handle_windows_product_command(std::string_view name, nlohmann::json&& request) const = 0;
};

// The application's handlers, shared by every platform command; a running job keeps them alive.
struct PlatformHandlers {
  std::shared_ptr<const SessionCommandHandler> session_vault;
  std::shared_ptr<const WindowsProductCommandHandler> windows_product;
};

}  // namespace tessavorin::platform
