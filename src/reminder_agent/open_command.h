// The argument list that a registered open command starts for a reminder URL. The command is
// split as the registry's command lines are: arguments separated by spaces or tabs, double
// quotes grouping (and not kept), no other escapes; each "%1" in an argument becomes the URL.
// The list is started directly, never through a shell.
//
// Pure function; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavorin::reminder_agent {

// None for an empty command or one with an unclosed quote.
std::optional<std::vector<std::string>> open_command_arguments(std::string_view command, std::string_view url);

}  // namespace tessavorin::reminder_agent
