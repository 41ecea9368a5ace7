/*
 * Answers the update command from a fixed list of words, and the activation command from the
 * pending activation and the reminder state. Known and unknown update actions both end in an
 * error; only the error differs.
 */
#include "commands/fixed_commands.h"

#include <array>

#include "commands/platform_commands.h"
#include "windows_product/reminder_activation.h"

namespace tessavorin::commands {

using command_protocol::CommandReply;

CommandReply android_update_reply(std::string_view action) {
  static constexpr std::array<std::string_view, 4> kActions = {"check", "prepare", "install", "progress"};
  for (std::string_view known : kActions) {
    if (action == known) return platform_error_reply(platform_contract::PlatformError::platform_unavailable());
  }
  return platform_error_reply(platform_contract::PlatformError::invalid_input());
}

bool is_take_activation_request(const nlohmann::json& request) {
  if (!request.is_object() || request.size() != 1) return false;
  const auto it = request.find("schemaVersion");
  // The integer test turns away 1.0, which nlohmann would compare equal to 1.
  return it != request.end() && (it->is_number_unsigned() || it->is_number_integer()) && *it == 1;
}

CommandReply take_reminder_activation_reply(const AppState& state) {
  auto taken = windows_product::take_reminder_activation_job(windows_product::pending_reminder_activation(),
                                                             *state.reminders);
  if (!taken) return platform_error_reply(taken.error());
  const auto& activation = *taken;
  // Having no activation to report is a success with null, distinct from the error above.
  if (!activation) return CommandReply::value(nullptr);
  // Assembled by hand because nlohmann's default object sorts its keys and would put recordId
  // first.
  return CommandReply::value_text("{\"workspaceHash\":" + nlohmann::json(activation->workspace_hash).dump() +
                                  ",\"recordId\":" + nlohmann::json(activation->record_id).dump() +
                                  ",\"revision\":" + std::to_string(activation->revision) + "}");
}

}  // namespace tessavorin::commands
