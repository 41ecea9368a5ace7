/*
 * Turns a reminder URL argument into a stored activation, giving false as soon as there is no URL,
 * it does not parse, or the store itself reports false.
 */
#include "command_line/reminder_handover.h"

#include "command_line/command_line.h"
#include "windows_product/reminder_activation.h"

namespace tessavorin::command_line {

bool store_pending_activation_from_args(const std::vector<std::string>& args) {
  const auto url = reminder_url_argument(args);
  if (!url) return false;
  auto activation = windows_product::parse_reminder_url(*url);
  if (!activation) return false;
  return windows_product::pending_reminder_activation().store(std::move(*activation));
}

void deliver_reminder_activation(const std::vector<std::string>& args, const std::function<void()>& emit_activation,
                                 const std::function<void()>& bring_to_front) {
  // Storing comes before the event, so a page that reacts to the event can already take the
  // activation.
  if (store_pending_activation_from_args(args)) emit_activation();
  bring_to_front();
}

}  // namespace tessavorin::command_line
