// The body of a notification for a server that announces "body-markup": the text with "&",
// "<" and ">" written as entities, so that it shows as the very characters it holds.
//
// Pure function; thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace tessavorin::reminder_agent {

std::string escape_body_markup(std::string_view text);

}  // namespace tessavorin::reminder_agent
