/*
 * Copies the text in a single pass, so an ampersand written as part of an entity is not escaped a
 * second time.
 */
#include "reminder_agent/body_markup.h"

namespace tessavorin::reminder_agent {

std::string escape_body_markup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace tessavorin::reminder_agent
