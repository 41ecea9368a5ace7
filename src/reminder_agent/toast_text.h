// What the delivery agent shows of a stored toast: its launch target (the reminder URL) and the
// first two texts of its generic binding as title and body, read from the toast's XML.
//
// Pure functions; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavorin::reminder_agent {

struct ToastText {
  std::string launch;
  std::string title;
  std::string body;

  bool operator==(const ToastText&) const = default;
};

// None for text that is not well-formed XML or whose root is not a "toast" element; a missing
// launch or text reads as empty.
std::optional<ToastText> read_toast_text(std::string_view xml);

}  // namespace tessavorin::reminder_agent
