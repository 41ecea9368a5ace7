// The reminder URL, the launch target of a reminder toast:
//   "tessavorin-reminder://open/" WORKSPACE-HASH "/" REVISION "/" RECORD-ID
// with the workspace hash as 64 lowercase hexadecimal digits and the revision in decimal.
//
// Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessavorin::windows_reminders {

inline constexpr std::string_view kReminderUrlScheme = "tessavorin-reminder";

std::string build_reminder_url(std::string_view workspace_hash, std::uint64_t revision, std::string_view record_id);

}  // namespace tessavorin::windows_reminders
