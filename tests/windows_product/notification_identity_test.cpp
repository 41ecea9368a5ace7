/*
 * Checks how the notification identity, a set of registry values plus one shortcut file, is
 * registered, tested for and removed. Registration and removal first look at who owns the entries
 * present: those of this executable or of one that no longer exists may be changed, those of
 * another existing one stop the operation. Removal also empties the toast schedule and history
 * before it touches the entries. Most tests use in-memory platforms; the last ones cover the
 * desktop entry text and the file-backed platform on disk.
 */
#include "windows_product/notification_identity.h"

#include <gtest/gtest.h>

#include <fstream>

#include "storage_test_support.h"
#include "windows_api/file_identity.h"
#include "windows_api/memory_identity.h"
#include "windows_api/memory_notifications.h"

namespace tessavorin::windows_product {
namespace {

using platform_contract::PlatformError;
using windows_api::MemoryIdentityPlatform;
using windows_api::registry_address;

class IdentityTest : public ::testing::Test {
 protected:
  PlatformResult<void> unregister() {
    return unregister_notification_identity(identity_, {&notifications_, &clock_, &first_use_});
  }
  // The outer check separates a failed query from one that answers false. ASSERT_TRUE returns from
  // this helper only, not from the calling test.
  void expect_registered(bool expected) {
    const auto registered = notification_identity_registered(identity_);
    ASSERT_TRUE(registered);
    EXPECT_EQ(*registered, expected);
  }

  MemoryIdentityPlatform identity_;
  windows_api::MemoryNotificationPlatform notifications_;
  windows_api::FixedClock clock_{135'379'296'000'000'000};
  windows_api::FirstUseToastState first_use_;
};

// The path is quoted in the open command so that one with spaces stays a single argument, and the
// Windows shell puts the activated URL in place of %1. The second registration must leave the
// values equal to the copy taken after the first.
TEST_F(IdentityTest, RegistrationWritesTheLayoutAndIsRepeatable) {
  expect_registered(false);
  ASSERT_TRUE(register_notification_identity(identity_));
  expect_registered(true);
  const std::string p = identity_.executable;
  EXPECT_EQ(identity_.values[registry_address(kIdentityKey, "Executable")], p);
  EXPECT_EQ(identity_.values[registry_address(kCommandKey, "")], "\"" + p + "\" --reminder-url \"%1\"");
  EXPECT_EQ(identity_.values[registry_address(kProtocolKey, "")], "URL:Tessavorin reminder");
  EXPECT_EQ(identity_.values[registry_address(kProtocolKey, "URL Protocol")], "");
  const auto& link = identity_.link_files.at(identity_.link_path);
  EXPECT_EQ(link.target, p);
  EXPECT_EQ(link.application_id, std::optional<std::string>("com.tessavorin.app"));
  const auto values = identity_.values;
  ASSERT_TRUE(register_notification_identity(identity_));
  EXPECT_EQ(identity_.values, values);
}

// Ownership is settled before the first write, so a refusal leaves no half-made registration. The
// link and the open command are each enough to refuse.
TEST_F(IdentityTest, EntriesOfAnotherExistingExecutableRefuseWithNothingChanged) {
  identity_.existing_files.insert("/usr/bin/other");
  identity_.link_files[identity_.link_path] = {"/usr/bin/other", "", "", "com.tessavorin.app", {}};
  EXPECT_EQ(register_notification_identity(identity_).error(), PlatformError::platform_operation_failed());
  EXPECT_TRUE(identity_.writes.empty());
  EXPECT_EQ(unregister().error(), PlatformError::platform_operation_failed());
  EXPECT_TRUE(identity_.writes.empty());

  identity_.link_files.clear();
  identity_.values[registry_address(kCommandKey, "")] = open_command_text("/usr/bin/other");
  EXPECT_EQ(register_notification_identity(identity_).error(), PlatformError::platform_operation_failed());
  // Text that does not have the shape of an open command names no executable that could be shown
  // to be gone, so it is refused as well.
  identity_.values[registry_address(kCommandKey, "")] = "something else";
  EXPECT_EQ(register_notification_identity(identity_).error(), PlatformError::platform_operation_failed());
  EXPECT_TRUE(identity_.writes.empty());
}

// "/gone/tessavorin" is not among the existing files, so its entries count as leftovers that
// registration may overwrite.
TEST_F(IdentityTest, StaleEntriesAreReplacedAndRemoved) {
  identity_.link_files[identity_.link_path] = {"/gone/tessavorin", "", "", "com.tessavorin.app", {}};
  identity_.values[registry_address(kCommandKey, "")] = open_command_text("/gone/tessavorin");
  identity_.values[registry_address(kIdentityKey, "Executable")] = "/gone/tessavorin";
  ASSERT_TRUE(register_notification_identity(identity_));
  expect_registered(true);

  // Removal follows the same rule: one stale value among current ones does not block it, and
  // everything goes.
  identity_.values[registry_address(kIdentityKey, "Executable")] = "/gone/tessavorin";
  ASSERT_TRUE(unregister());
  EXPECT_TRUE(identity_.values.empty());
  EXPECT_TRUE(identity_.link_files.empty());
}

// When the probe cannot tell whether the file exists, as may happen with an unmounted drive, the
// entry is treated as owned and registration refuses.
TEST_F(IdentityTest, AnEntryWhoseExecutableCannotBeProbedIsNotStale) {
  identity_.unknown_files.insert("/mnt/gone/tessavorin");
  identity_.values[registry_address(kCommandKey, "")] = open_command_text("/mnt/gone/tessavorin");
  EXPECT_FALSE(register_notification_identity(identity_));
}

// A path differing only in case is another path. Once that path also exists, it counts as another
// executable's entry and blocks registration.
TEST_F(IdentityTest, PathsAreComparedExactly) {
  ASSERT_TRUE(register_notification_identity(identity_));
  identity_.link_files[identity_.link_path].target = "/OPT/tessavorin/tessavorin";
  expect_registered(false);
  identity_.existing_files.insert("/OPT/tessavorin/tessavorin");
  EXPECT_FALSE(register_notification_identity(identity_));
}

TEST_F(IdentityTest, ExecutablePathRules) {
  // A double quote or line break in the path is refused. The length limit follows from the open
  // command, which adds 22 characters around the path: 4,073 + 22 = 4,095, the longest value the
  // registry read accepts, so 4,074 is one too many.
  for (const std::string& path : {std::string("/a\"b"), std::string("/a\nb"), "/" + std::string(4073, 'a')}) {
    identity_.executable = path;
    EXPECT_FALSE(register_notification_identity(identity_)) << path.size();
    EXPECT_TRUE(identity_.writes.empty());
  }
  identity_.executable = "/" + std::string(4072, 'a');
  identity_.existing_files.insert(identity_.executable);
  EXPECT_TRUE(register_notification_identity(identity_));
}

// Breaks one piece at a time and restores the link in between, so each false has a single cause:
// an activator of another kind with the same class id text, an application id in other case, a
// directory at the link's path, an empty command.
TEST_F(IdentityTest, CheckAnswersFalseForEachMissingPiece) {
  ASSERT_TRUE(register_notification_identity(identity_));
  auto saved = identity_.link_files;
  identity_.link_files[identity_.link_path].toast_activator = {windows_api::ToastActivator::Kind::Other,
                                                               std::string(kToastActivatorClassId)};
  expect_registered(false);
  identity_.link_files = saved;
  identity_.link_files[identity_.link_path].application_id = "com.tessavorin.APP";
  expect_registered(false);
  identity_.link_files.clear();
  identity_.directories.insert(identity_.link_path);
  expect_registered(false);
  identity_.directories.clear();
  identity_.link_files = saved;
  identity_.values[registry_address(kCommandKey, "")] = "";
  expect_registered(false);
  // A value of the wrong type is an error, not a plain false. The command is still empty from the
  // step before, so the error wins over the mismatch.
  identity_.non_text_values.insert(registry_address(kIdentityKey, "Executable"));
  EXPECT_EQ(notification_identity_registered(identity_).error(), PlatformError::platform_operation_failed());
}

TEST_F(IdentityTest, RemovalClearsTheScheduleAndHistoryThenTheEntries) {
  ASSERT_TRUE(register_notification_identity(identity_));
  notifications_.scheduled.push_back({"id", "id", "g", 0, "", notifications_.next_serial++});
  notifications_.centre.push_back({"t", "g", "<toast/>", false, 0});
  ASSERT_TRUE(unregister());
  EXPECT_TRUE(notifications_.scheduled.empty());
  EXPECT_TRUE(notifications_.centre.empty());
  EXPECT_TRUE(identity_.values.empty());
  EXPECT_TRUE(identity_.link_files.empty());
  // Twice: nothing is left, so the notifier is not even opened.
  notifications_.calls.clear();
  ASSERT_TRUE(unregister());
  EXPECT_TRUE(notifications_.calls.empty());
}

// Because clearing comes before the removal of entries, a failure to list the schedule leaves the
// identity fully registered, and removal can be tried again.
TEST_F(IdentityTest, FailedClearLeavesTheEntries) {
  ASSERT_TRUE(register_notification_identity(identity_));
  notifications_.fail_at(windows_api::ApiStep::ScheduledToasts);
  EXPECT_FALSE(unregister());
  expect_registered(true);
}

// The second target mixes the characters that need escaping in an Exec line: space, percent,
// dollar, backslash, backtick and double quote. The third checks that non-ASCII text survives.
TEST(DesktopEntry, ExecQuotingRoundTrips) {
  for (const std::string& target : std::vector<std::string>{"/opt/tessavorin/tessavorin", "/home/u/my apps/100%/$HOME/a\\b/`x`/\"q\"/tessavorin",
                                   "/home/u/日本/tessavorin"}) {
    const windows_api::ShellLink link{target, "", target, "com.tessavorin.app",
                                      {windows_api::ToastActivator::Kind::ClassId, std::string(kToastActivatorClassId)}};
    const auto text = windows_api::desktop_entry_text(link);
    ASSERT_TRUE(text);
    const auto parsed = windows_api::parse_desktop_entry(*text);
    ASSERT_TRUE(parsed) << *text;
    EXPECT_EQ(parsed->target, target) << *text;
    EXPECT_EQ(parsed->application_id, link.application_id);
    EXPECT_EQ(parsed->toast_activator, link.toast_activator);
  }
  // Two layers of escaping meet here. A percent sign is doubled because it starts a field code; a
  // dollar takes a backslash inside the quotes, and that backslash is doubled again as part of a
  // string value, so the file holds two backslashes before the dollar.
  EXPECT_EQ(*windows_api::desktop_entry_text({"/a b/%/$", "", "", std::nullopt, {}}),
            "[Desktop Entry]\nType=Application\nName=Tessavorin\nComment=Calendar and planner\n"
            "Exec=\"/a b/%%/\\\\$\"\nTerminal=false\nCategories=Office;Calendar;\nStartupWMClass=com.tessavorin.app\n");
  // A line break in the target is refused, since it would start a new line in the entry. Parsing
  // needs both the [Desktop Entry] header and an Exec line.
  EXPECT_FALSE(windows_api::desktop_entry_text({"/a\nb", "", "", std::nullopt, {}}));
  EXPECT_FALSE(windows_api::parse_desktop_entry("Exec=/x\n"));
  EXPECT_FALSE(windows_api::parse_desktop_entry("[Desktop Entry]\nName=x\n"));
}

TEST(FileIdentity, RegistrationRoundTripOnDisk) {
  storage::testing_support::ScratchDirectory directory;
  const std::string executable = (directory.path() / "bin" / "tessavorin").string();
  std::filesystem::create_directories(directory.path() / "bin");
  { std::ofstream(executable) << "x"; }
  windows_api::FileIdentityPlatform identity(directory.file("windows-api"), directory.file("apps"), executable);
  ASSERT_TRUE(register_notification_identity(identity));  // the applications folder is created
  EXPECT_TRUE(std::filesystem::exists(directory.file("apps") / "com.tessavorin.app.desktop"));
  // A second platform over the same folders sees the registration, so the state lives in the files
  // and not in the first object.
  windows_api::FileIdentityPlatform again(directory.file("windows-api"), directory.file("apps"), executable);
  EXPECT_EQ(*notification_identity_registered(again), true);
  // Names are compared without regard to ASCII case; the read limit is 4,095 UTF-16 units.
  const auto value = again.registry().read_string("SOFTWARE\\tessavorin\\notificationidentity", "executable");
  // The outer result says whether the read worked, the inner optional whether the value exists.
  ASSERT_TRUE(value && *value);
  EXPECT_EQ(**value, executable);
  ASSERT_TRUE(again.registry().write_string("Software\\X", "long", std::string(4095, 'a')));
  EXPECT_TRUE(again.registry().read_string("Software\\X", "long"));
  // The limit applies on reading only: 4,096 characters are written without error and then fail to
  // read back.
  ASSERT_TRUE(again.registry().write_string("Software\\X", "long", std::string(4096, 'a')));
  EXPECT_FALSE(again.registry().read_string("Software\\X", "long"));

  windows_api::MemoryNotificationPlatform notifications;
  windows_api::FixedClock clock{135'379'296'000'000'000};
  windows_api::FirstUseToastState first_use;
  ASSERT_TRUE(unregister_notification_identity(again, {&notifications, &clock, &first_use}));
  EXPECT_FALSE(std::filesystem::exists(directory.file("apps") / "com.tessavorin.app.desktop"));
  EXPECT_EQ(*notification_identity_registered(again), false);
}

}  // namespace
}  // namespace tessavorin::windows_product
