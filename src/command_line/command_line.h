// The command-line rules of the program. Entries are compared whole and byte for byte
// (case-sensitive, no prefix match, no "--option=value" form) and counted with entry 0, the
// program's own path.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavorin::command_line {

enum class RegistrationOption { Register, Unregister };

inline constexpr std::string_view kRegisterOption = "--register-notifications";
inline constexpr std::string_view kUnregisterOption = "--unregister-notifications";
inline constexpr std::string_view kReminderUrlOption = "--reminder-url";

// Exactly two entries whose entry 1 is a registration option.
std::optional<RegistrationOption> registration_option(const std::vector<std::string>& args);

// Exactly three entries whose entry 1 is "--reminder-url": entry 2.
std::optional<std::string> reminder_url_argument(const std::vector<std::string>& args);

}  // namespace tessavorin::command_line
