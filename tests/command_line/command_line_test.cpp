/*
 * Checks how whole argument lists are recognized, with the program name as the first entry.
 * Options match only by exact spelling and letter case, and the number of entries must be exact,
 * so one extra argument turns the option off.
 */
#include "command_line/command_line.h"

#include <gtest/gtest.h>

namespace tessavorin::command_line {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, RegistrationNeedsExactlyOneWholeOption) {
  struct Case {
    Args args;
    std::optional<RegistrationOption> expected;
  };
  // Each refused list differs from an accepted one in one respect, such as a trailing space, a
  // single dash or a missing program name.
  const Case cases[] = {
      {{"tessavorin", "--register-notifications"}, RegistrationOption::Register},
      {{"tessavorin", "--unregister-notifications"}, RegistrationOption::Unregister},
      {{"tessavorin"}, std::nullopt},
      {{"tessavorin", "--register-notifications", "extra"}, std::nullopt},
      {{"tessavorin", "--unregister-notifications", "--register-notifications"}, std::nullopt},
      {{"tessavorin", "--REGISTER-NOTIFICATIONS"}, std::nullopt},
      {{"tessavorin", "-register-notifications"}, std::nullopt},
      {{"tessavorin", "--register-notifications=1"}, std::nullopt},
      {{"tessavorin", "--register-notification"}, std::nullopt},
      {{"tessavorin", "--register-notifications "}, std::nullopt},
      {{"--register-notifications"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(registration_option(c.args), c.expected) << ::testing::PrintToString(c.args);
  }
}

TEST(CommandLine, ReminderUrlNeedsExactlyThreeEntries) {
  const std::string url = "tessavorin-reminder://open?w=x";
  EXPECT_EQ(reminder_url_argument({"tessavorin", "--reminder-url", url}), url);
  // An empty URL still counts as given: the result holds "" and is not nullopt, so callers must
  // test for presence and not for emptiness.
  EXPECT_EQ(reminder_url_argument({"tessavorin", "--reminder-url", ""}), "");
  EXPECT_FALSE(reminder_url_argument({"tessavorin", "--reminder-url"}));
  EXPECT_FALSE(reminder_url_argument({"tessavorin", "--reminder-url", url, "more"}));
  EXPECT_FALSE(reminder_url_argument({"tessavorin", "--reminder-url=" + url}));
  EXPECT_FALSE(reminder_url_argument({"tessavorin", "--Reminder-Url", url}));
  // The option must come second; the same entries in another order are refused.
  EXPECT_FALSE(reminder_url_argument({"tessavorin", url, "--reminder-url"}));
}

}  // namespace
}  // namespace tessavorin::command_line
