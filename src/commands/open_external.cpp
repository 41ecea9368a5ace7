/*
 * Screens a link, then passes it to the injected opener. The checks on the raw text come first, so
 * an overlong link is never parsed; the scheme, host and user checks read the parsed URL.
 */
#include "commands/open_external.h"

#include "commands/platform_commands.h"
#include "platform_fields/field_rules.h"
#include "url/url.h"

namespace tessavorin::commands {

using command_protocol::CommandReply;

CommandReply open_external(std::string_view text, const std::function<std::string(const std::string& url)>& open_url) {
  using platform_contract::PlatformError;
  const auto refuse = [] { return platform_error_reply(PlatformError::invalid_input()); };
  if (text.size() > kMaxExternalUrlBytes || platform_contract::has_control_code_point(text)) return refuse();
  auto parsed = url::parse_url(text);
  if (!parsed) return refuse();
  if (parsed->scheme() != "http" && parsed->scheme() != "https") return refuse();
  if (parsed->hostname().empty() || !parsed->username().empty() || !parsed->password().empty()) return refuse();
  // The opener receives the parser's serialized form instead of the page's text. Its error text
  // only signals failure and is not passed on.
  if (!open_url(parsed->href()).empty()) return platform_error_reply(PlatformError::platform_operation_failed());
  return CommandReply::value(nullptr);
}

}  // namespace tessavorin::commands
