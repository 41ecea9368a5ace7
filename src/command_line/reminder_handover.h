// The "--reminder-url" rule applied at start and to the arguments a second start hands over:
// the activation it names waits for the page's "take_reminder_activation".
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tessavorin::command_line {

inline constexpr const char* kReminderActivationEvent = "tessavorin-reminder-activation";

// Applies the "--reminder-url" rule; true when an activation was stored.
bool store_pending_activation_from_args(const std::vector<std::string>& args);

// Applies the "--reminder-url" rule to a handed-over argument list, emits the activation
// event when that stored an activation, and always brings the window to the front.
void deliver_reminder_activation(const std::vector<std::string>& args, const std::function<void()>& emit_activation,
                                 const std::function<void()>& bring_to_front);

}  // namespace tessavorin::command_line
