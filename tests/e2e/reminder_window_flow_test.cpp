// Reminders from the page's controller inside the real window, through the real command layer,
// to the host's reminder queue, with the notification identity that the program's own
// "--register-notifications" wrote into a home of the test's own.
#include <gtest/gtest.h>

#include <filesystem>

#include "command_protocol/refusal.h"
#include "commands/app_state.h"
#include "commands/dispatcher.h"
#include "desktop_services/command_services.h"
#include "program_home.h"
#include "window_flow.h"

namespace tessavorin::shell::testing {
namespace {

namespace fs = std::filesystem;

// Runs the page against a home in which the real program has registered itself. The registration
// and the command layer have to use the same home, otherwise the identity the program wrote is not
// the one the commands look for.
class ReminderWindowFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = contract::make_program_home("/tmp/tessavorin-reminder-flow-XXXXXX");
    // Comes before the window opens, because the page's reminder commands depend on the identity
    // written here.
    ASSERT_EQ(contract::run_program("--register-notifications"), 0);
    const fs::path data_dir = home_ / "data" / "com.tessavorin.app";
    ASSERT_FALSE(commands::setup_state_in(data_dir.string(), state_));
    // Built first, since the platform handlers below take their clock from it; they are then
    // replaced before dispatch_commands connects the page.
    services_ = desktop_services::command_services(state_);
    // The command layer checks the identity as the registered program would.
    services_.platform_handlers =
        desktop_services::desktop_platform_handlers(state_, services_.clock, fs::canonical(TESSAVORIN_PROGRAM).string());
    harness_ = std::make_unique<WebViewHarness>(page_files(TESSAVORIN_NATIVE_HARNESS_PAGE));
    dispatch_commands(*harness_, services_);
    harness_->open();
    ASSERT_EQ(harness_->evaluate(kNativeHarnessReady), "true");
  }
  void TearDown() override {
    // The window is destroyed before the home is removed, so the page cannot send commands to a
    // store whose folder is gone. The error code keeps a failed removal from throwing out of
    // TearDown.
    harness_.reset();
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  fs::path home_;
  commands::AppState state_;
  commands::CommandServices services_;
  std::unique_ptr<WebViewHarness> harness_;
};

// The start is rounded up to a full hour and moved three hours on: at 10:20 it becomes 14:00, with
// the reminder at 13:30. The reminder is thus at least two and a half hours ahead and cannot fire
// during the test. The pending id must equal the SHA-256 of record id, record id, start and lead
// minutes joined by slashes, so the start is stripped of its milliseconds to match that text
// exactly. Each step waits for reminderChain before asking, and both the host's status and the
// page's snapshot must go from one pending reminder back to none.
TEST_F(ReminderWindowFlow, SavingAnEventSchedulesItsReminderAndDeletingItRemovesIt) {
  EXPECT_EQ(harness_->evaluate(R"(
    const status = () => window.__TESSAVORIN_SHELL__.invoke('reminders_status', { request: { schemaVersion: 1, workspaceId: 'guest' } });
    const hex = async (text) => Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text))),
      (byte) => byte.toString(16).padStart(2, '0')).join('');
    const app = new window.harness.controller.AppController();
    await app.start();
    await app.reminderChain;
    const before = await status();
    const id = '3f2504e0-4f89-41d3-9a0c-0305e82c3301';
    const start = new Date(Math.ceil(Date.now() / 3600e3) * 3600e3 + 3 * 3600e3).toISOString().replace('.000Z', 'Z');
    const end = new Date(Date.parse(start) + 3600e3).toISOString().replace('.000Z', 'Z');
    await app.save({
      schemaVersion: 1, id, kind: 'event', title: '牙医复诊', body: '', status: 'active', priority: 'normal', tags: [], links: [],
      schedule: { kind: 'timed', start, end, timeZone: 'Asia/Shanghai' }, recurrence: null, location: '',
      google: { enabled: false, includeBody: false, includeLocation: false }, reminderMinutes: 30, reminderChannel: 'local',
      deletedAt: null, createdAt: '2026-05-01T08:00:00Z', updatedAt: '2026-05-01T08:00:00Z',
    }, null);
    await app.reminderChain;
    const saved = await status();
    const shown = app.getSnapshot();
    await app.remove(shown.records.find((record) => record.id === id));
    await app.reminderChain;
    const removed = await status();
    return [
      before.background, before.pendingIds.length,
      saved.activeWorkspaceId, saved.pendingIds.length, saved.pendingIds[0] === await hex(`${id}/${id}/${start}/30`),
      shown.reminders.pendingIds.length, shown.reminderError,
      removed.pendingIds.length, app.getSnapshot().reminders.pendingIds.length, app.getSnapshot().reminderError,
    ];
  )"),
            R"(["scheduled",0,"guest",1,true,1,null,0,0,null])");
}

}  // namespace
}  // namespace tessavorin::shell::testing
