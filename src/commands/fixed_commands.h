// The commands that answer from fixed data or from the pending reminder activation:
// "native_capabilities", "android_update" and "take_reminder_activation".
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "command_protocol/command_reply.h"
#include "commands/app_state.h"

namespace tessavorin::commands {

using command_protocol::CommandReply;

// The fixed reply of "native_capabilities", byte for byte.
inline constexpr std::string_view kNativeCapabilitiesText =
    R"({"schemaVersion":1,"platform":"windows","localStorage":"sqlite","sessionMode":"securePersistent",)"
    R"("secureStorage":"windowsCredentialManager","localReminders":"permissionDependent",)"
    R"("backgroundReminders":"scheduledWithLimits","systemBrowser":"implementedUnverified",)"
    R"("oauthCallback":"serverPolling"})";

// "PLATFORM_UNAVAILABLE" for the four known actions, "INVALID_INPUT" for any other.
CommandReply android_update_reply(std::string_view action);

// True only for the object whose one member is "schemaVersion" with the integer 1.
bool is_take_activation_request(const nlohmann::json& request);

// Runs on a blocking-pool thread: takes the waiting activation, if any, and answers it when it
// belongs to the reminder journal's current workspace and is not newer than its plan, else null.
CommandReply take_reminder_activation_reply(const AppState& state);

}  // namespace tessavorin::commands
