/*
 * Checks the table that decides which commands a window may call. A call passes when its command
 * has a grant whose window pattern and execution context both fit; whatever is not listed is
 * refused. The tests look at the resolved table as a whole, then at single decisions, then at how
 * permission names are formed from command names.
 */
#include "config/permissions.h"

#include <gtest/gtest.h>

namespace tessavorin::config {
namespace {

TEST(Permissions, TheResolvedTableHasExactlyTheGrantedCommands) {
  const PermissionTable table = resolved_permission_table();
  // The context test in app_config_test.cpp expects the same total, so granting or removing a
  // command changes both.
  EXPECT_EQ(table.size(), 119u);
  EXPECT_EQ(own_command_names().size(), 16u);
  for (const auto& [command, grants] : table.entries()) {
    // Asserted, since the next lines read grants[0], which an empty list does not have.
    ASSERT_EQ(grants.size(), 1u) << command;
    EXPECT_EQ(grants[0].context, ExecutionContext::Local) << command;
    EXPECT_EQ(grants[0].window_pattern, "main") << command;
  }
}

TEST(Permissions, CheckByCommandWindowAndOrigin) {
  const PermissionTable table = resolved_permission_table();
  struct Case {
    const char* command;
    const char* window;
    ExecutionContext context;
    bool allowed;
  };
  // The refused rows change one thing at a time against storage_commit: the window, the context, a
  // trailing space, a capital letter. The plugin rows show that granting one command of a plugin,
  // such as read_file, does not grant its neighbours, such as read_text_file.
  const Case cases[] = {
      {"storage_commit", "main", ExecutionContext::Local, true},
      {"reminders_cancel", "main", ExecutionContext::Local, true},
      {"plugin:fs|read_file", "main", ExecutionContext::Local, true},
      {"plugin:dialog|message", "main", ExecutionContext::Local, true},
      {"plugin:app|version", "main", ExecutionContext::Local, true},
      {"plugin:window|title", "main", ExecutionContext::Local, true},
      {"plugin:updater|install", "main", ExecutionContext::Local, true},
      {"storage_commit", "second", ExecutionContext::Local, false},
      {"storage_commit", "main", ExecutionContext::Remote, false},
      {"storage_commit ", "main", ExecutionContext::Local, false},
      {"Storage_commit", "main", ExecutionContext::Local, false},
      {"unknown_command", "main", ExecutionContext::Local, false},
      {"plugin:fs|read_text_file", "main", ExecutionContext::Local, false},
      {"plugin:fs|exists", "main", ExecutionContext::Local, false},
      {"plugin:fs|remove", "main", ExecutionContext::Local, false},
      {"plugin:dialog|ask", "main", ExecutionContext::Local, false},
      {"plugin:dialog|confirm", "main", ExecutionContext::Local, false},
      {"plugin:opener|open_url", "main", ExecutionContext::Local, false},
      {"plugin:shell|open", "main", ExecutionContext::Local, false},
      {"plugin:window|set_title", "main", ExecutionContext::Local, false},
      {"plugin:window|close", "main", ExecutionContext::Local, false},
      {"plugin:window|set_size", "main", ExecutionContext::Local, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.allows(c.command, c.window, c.context), c.allowed) << c.command << " from " << c.window;
  }
}

// Underscores become hyphens behind an "allow-" or "deny-" prefix: open_external gives
// allow-open-external.
TEST(Permissions, OwnCommandPermissionNamesAreKebabCase) {
  EXPECT_EQ(allow_permission_name("native_request_notification_permission"),
            "allow-native-request-notification-permission");
  EXPECT_EQ(deny_permission_name("take_reminder_activation"), "deny-take-reminder-activation");
  EXPECT_EQ(allow_permission_name("open_external"), "allow-open-external");
}

}  // namespace
}  // namespace tessavorin::config
