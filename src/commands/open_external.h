// "open_external": the host's own check of a link the page hands over, then the system's
// default handler.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "command_protocol/command_reply.h"

namespace tessavorin::commands {

using command_protocol::CommandReply;

// Longest link examined, in UTF-8 bytes.
inline constexpr std::size_t kMaxExternalUrlBytes = 8192;

// Null when the link was handed to `open_url`; INVALID_INPUT when the text is too long, holds
// a control character, is no absolute http or https URL with a host, or carries a user name
// or password; PLATFORM_OPERATION_FAILED when the handler fails.
CommandReply open_external(std::string_view text, const std::function<std::string(const std::string& url)>& open_url);

}  // namespace tessavorin::commands
