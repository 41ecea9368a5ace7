/*
 * Recognises argument lists by their exact count first, so a short or empty list gives nullopt
 * before any entry is read.
 */
#include "command_line/command_line.h"

namespace tessavorin::command_line {

std::optional<RegistrationOption> registration_option(const std::vector<std::string>& args) {
  if (args.size() != 2) return std::nullopt;
  if (args[1] == kRegisterOption) return RegistrationOption::Register;
  if (args[1] == kUnregisterOption) return RegistrationOption::Unregister;
  return std::nullopt;
}

std::optional<std::string> reminder_url_argument(const std::vector<std::string>& args) {
  if (args.size() != 3 || args[1] != kReminderUrlOption) return std::nullopt;
  // Handed back unparsed, even when it is an empty string.
  return args[2];
}

}  // namespace tessavorin::command_line
