// The XML text of a scheduled reminder toast: one line, no declaration, a "protocol" toast
// whose launch target is the reminder URL and whose generic binding holds the title and the
// body:
//   <toast activationType="protocol" launch="URL"><visual><binding template="ToastGeneric">
//   <text>TITLE</text><text>BODY</text></binding></visual></toast>
//
// Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform_contract/reminder_items.h"

namespace tessavorin::windows_reminders {

// `text` as XML character data, usable in element text and in double-quoted attributes: "&",
// "<", ">", '"' and "'" become entities; a code point that XML 1.0 cannot carry (controls
// below U+0020 other than tab, line feed and carriage return, surrogates, U+FFFE, U+FFFF) and
// any byte that is not part of well-formed UTF-8 are dropped; everything else, U+007F and
// U+0085 included, is copied unchanged.
std::string xml_escape_text(std::string_view text);

// The toast of `item` in the plan of `workspace_id` at `revision`.
std::string build_reminder_toast_xml(std::string_view workspace_id, std::uint64_t revision,
                                     const platform_contract::Item& item);

}  // namespace tessavorin::windows_reminders
