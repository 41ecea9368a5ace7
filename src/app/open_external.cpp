#include "app/open_external.h"

#include "app/platform_commands.h"
#include "url/url.h"

namespace tessavorin::app {

namespace {

using platform_contract::PlatformError;

// True when the text holds a code point below U+0020 or in U+007F to U+009F. The text is
// UTF-8 read from JSON, so U+0080 to U+009F appear as 0xC2 followed by 0x80 to 0x9F.
bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

}  // namespace

shell::CommandReply open_external(std::string_view text,
                                  const std::function<std::string(const std::string& url)>& open_url) {
  const auto refuse = [] { return platform_error_reply(PlatformError::invalid_input()); };
  if (text.size() > kMaxExternalUrlBytes || has_control_character(text)) return refuse();
  auto parsed = url::parse_url(text);
  if (!parsed) return refuse();
  if (parsed->scheme() != "http" && parsed->scheme() != "https") return refuse();
  if (parsed->hostname().empty() || !parsed->username().empty() || !parsed->password().empty()) return refuse();
  if (!open_url(parsed->href()).empty()) return platform_error_reply(PlatformError::platform_operation_failed());
  return shell::CommandReply::value(nullptr);
}

}  // namespace tessavorin::app
