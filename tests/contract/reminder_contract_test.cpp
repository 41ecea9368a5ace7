// The reminder commands of a program whose notification identity is registered, through the
// command harness acting as that program (--executable), with the identity written by the
// program's own "--register-notifications".
#include <gtest/gtest.h>
#include <filesystem>

#include "harness_process.h"
#include "program_home.h"

namespace tessavorin::contract {
namespace {

// The reminder in kReconcile fires at 04:00:00Z, 1600 seconds after this instant, so it is still
// ahead when planned and the test expects it under pendingIds with missedCount 0.
constexpr long long kNow = 2'000'000'000;  // 2033-05-18T03:33:20Z
const std::string kGuestHash = "84983c60f7daadc1cb8698621f802c0d9f9a3c3c295c810748fb048115c186ec";
// The same id stands as a literal recordId in kReconcile; change both together, or the URLs below
// name a record the plan does not hold.
const std::string kRecord = "0f8fad5b-d9cb-469f-a165-70867728950e";

class ReminderContract : public ::testing::Test {
 protected:
  // Has to come before any program is started, since a child process inherits the environment as
  // it is at the fork.
  void SetUp() override {
    home_ = make_program_home("/tmp/tessavorin-reminders-XXXXXX");
  }
  void TearDown() override { std::filesystem::remove_all(home_); }

  // Each call starts another harness on the same data folder and clock. With as_program it is
  // given the built program's canonical path, and canonical throws when that file does not exist;
  // without it no extra argument is passed.
  HarnessProcess harness(bool as_program = true) {
    std::vector<std::string> extra;
    if (as_program) extra = {"--executable", std::filesystem::canonical(TESSAVORIN_PROGRAM).string()};
    return HarnessProcess(data_dir().string(), kNow, SessionBus::None, std::move(extra));
  }
  std::filesystem::path data_dir() const { return home_ / "data" / "com.tessavorin.app"; }

  std::filesystem::path home_;
};

const std::string kStatus = R"({"command":"reminders_status","args":{"request":{"schemaVersion":1,"workspaceId":"guest"}}})";
const std::string kReconcile =
    R"({"command":"reminders_reconcile","args":{"request":{"schemaVersion":1,"workspaceId":"guest","expectedRevision":0,)"
    R"("items":[{"id":"r1","recordId":"0f8fad5b-d9cb-469f-a165-70867728950e","fireAt":"2033-05-18T04:00:00Z",)"
    R"("title":"开会","body":""}]}}})";
const std::string kTake = R"({"command":"take_reminder_activation","args":{"request":{"schemaVersion":1}}})";

// The blocks end one harness before the registration changes, so the next one starts with the new
// state already in place.
TEST_F(ReminderContract, UnregisteredThenRegisteredThenRemoved) {
  {
    auto unregistered = harness();
    EXPECT_EQ(unregistered.call(kStatus),
              R"({"ok":{"activeWorkspaceId":null,"background":"unavailable","missedCount":0,"pendingIds":[],)"
              R"("permission":"unavailable","revision":0,"timing":"unavailable"}})");
    EXPECT_EQ(unregistered.call(kReconcile), R"({"err":{"code":"PLATFORM_UNAVAILABLE"}})");
  }
  // Asserted, as the later steps rest on it; 0 also rules out the 127 of a failed exec and the -1
  // of a program that did not exit.
  ASSERT_EQ(run_program("--register-notifications"), 0);
  {
    auto registered = harness();
    EXPECT_EQ(registered.call(kStatus),
              R"({"ok":{"activeWorkspaceId":null,"background":"scheduled","missedCount":0,"pendingIds":[],)"
              R"("permission":"granted","revision":0,"timing":"inexact"}})");
    // The plan's expectedRevision of 0 still fits, because the refused attempt before registration
    // left the revision at 0.
    EXPECT_EQ(registered.call(kReconcile), R"({"ok":{"revision":1,"scheduledCount":1}})");
    EXPECT_EQ(registered.call(kStatus),
              R"({"ok":{"activeWorkspaceId":"guest","background":"scheduled","missedCount":0,"pendingIds":["r1"],)"
              R"("permission":"granted","revision":1,"timing":"inexact"}})");
    // A click on the reminder: the second start hands its URL over, the page takes it once.
    const std::string url = "tessavorin-reminder://open/" + kGuestHash + "/1/" + kRecord;
    // The event's payload is null, so the page learns only that something waits and has to fetch
    // the reminder with kTake.
    EXPECT_EQ(registered.exchange(R"({"secondInstance":["tessavorin","--reminder-url",")" + url + "\"]}"),
              (std::vector<std::string>{R"({"event":"tessavorin-reminder-activation","payload":null})", R"({"ok":null})"}));
    EXPECT_EQ(registered.call(kTake),
              R"({"ok":{"workspaceHash":")" + kGuestHash + R"(","recordId":")" + kRecord + R"(","revision":1}})");
    EXPECT_EQ(registered.call(kTake), R"({"ok":null})");
    // Newer than the plan in force: taken and answered null.
    const std::string newer = "tessavorin-reminder://open/" + kGuestHash + "/2/" + kRecord;
    registered.exchange(R"({"secondInstance":["tessavorin","--reminder-url",")" + newer + "\"]}");
    EXPECT_EQ(registered.call(kTake), R"({"ok":null})");
  }
  {
    // Another program (the harness itself) does not own the identity.
    auto other = harness(false);
    EXPECT_EQ(other.call(kReconcile), R"({"err":{"code":"PLATFORM_UNAVAILABLE"}})");
  }
  ASSERT_EQ(run_program("--unregister-notifications"), 0);
  auto removed = harness();
  EXPECT_NE(removed.call(kStatus).find(R"("background":"unavailable")"), std::string::npos);
}

}  // namespace
}  // namespace tessavorin::contract
