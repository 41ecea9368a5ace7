// Reading a command's named argument from its argument object, with the shell's refusal
// texts for a missing argument or one of the wrong type.
#pragma once

#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "base/expected.h"

namespace tessavorin::commands {

// The member `key` as any JSON value (null included), moved out of `args`; otherwise the
// refusal text.
base::Expected<nlohmann::json, std::string> take_any_argument(nlohmann::json& args, std::string_view command,
                                                              std::string_view key);

// The member `key` as text; otherwise the refusal text.
base::Expected<std::string, std::string> take_text_argument(nlohmann::json& args, std::string_view command,
                                                            std::string_view key);

}  // namespace tessavorin::commands
