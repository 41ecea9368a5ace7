// tessavorin-reminder-agent: shows the program's scheduled reminders when they are due, whether
// or not the program runs. Started at login by its autostart entry and by the program after it
// changed the queue. The hidden option "--retry-seconds=N" shortens the wait between looks for
// a notification server (tests).
#include <charconv>
#include <cstring>
#include <string_view>

#include "reminder_agent/delivery_agent.h"
#include "windows_product/machine_reminders.h"

int main(int argc, char** argv) {
  using namespace tessavorin;
  reminder_agent::AgentOptions options;
  options.data_directory = windows_product::application_data_directory();
  for (int at = 1; at < argc; ++at) {
    const std::string_view argument = argv[at];
    constexpr std::string_view kRetry = "--retry-seconds=";
    if (argument.starts_with(kRetry)) {
      const std::string_view digits = argument.substr(kRetry.size());
      unsigned seconds = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
      if (error == std::errc() && end == digits.data() + digits.size() && seconds > 0 && seconds <= 3600) {
        options.retry_seconds = seconds;
      }
    }
  }
  return reminder_agent::run_delivery_agent(options);
}
