// The page's store drivers inside the real window, through the real command channel,
// dispatcher and workspace store, down to the database file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "commands/app_state.h"
#include "commands/dispatcher.h"
#include "desktop_services/command_services.h"
#include "window_flow.h"

namespace tessavorin::shell::testing {
namespace {

namespace fs = std::filesystem;

// Gives each test a window and a database of its own. The order in SetUp matters: the state is
// opened first, the services are built on it, and the commands are connected before the page opens
// and can call them.
class NativeStoreFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tessavorin-native-flow-XXXXXX";
    data_dir_ = ::mkdtemp(pattern);
    // The result converts to true when setup failed, hence ASSERT_FALSE.
    ASSERT_FALSE(commands::setup_state_in(data_dir_, state_));
    services_ = desktop_services::command_services(state_);
    harness_ = std::make_unique<WebViewHarness>(page_files(TESSAVORIN_NATIVE_HARNESS_PAGE));
    dispatch_commands(*harness_, services_);
    harness_->open();
    ASSERT_EQ(harness_->evaluate(kNativeHarnessReady), "true");
  }
  void TearDown() override {
    // The window goes first, so no page command can reach the store while its folder is being
    // removed. TearDown also runs after a failed assertion in SetUp, when harness_ may still be
    // null; reset accepts that.
    harness_.reset();
    std::error_code ignored;
    fs::remove_all(data_dir_, ignored);
  }

  std::string data_dir_;
  commands::AppState state_;
  commands::CommandServices services_;
  std::unique_ptr<WebViewHarness> harness_;
};

// Commits with an expected generation and a commit id. The first commit moves generation 0 to 1.
// Repeating 'commit-1' with the old expectation 0 is answered as a replay of generation 1, while
// the new id 'commit-2' with expectation 0 is a conflict that carries the current generation 1.
// The final generation is still 1, so neither the replay nor the conflict wrote anything.
TEST_F(NativeStoreFlow, CommitsReachTheDatabaseAndComeBack) {
  EXPECT_EQ(harness_->evaluate(R"(
    const d = window.harness.bridge.rawWorkspaceDriver;
    const empty = await d.load('guest');
    const batch = { records: { upsert: [{ id: 'r1', value: { content: { title: '会议' }, serverVersion: 0 } }], remove: [] } };
    const first = await d.commit('guest', 0, 'commit-1', batch);
    const again = await d.commit('guest', 0, 'commit-1', batch);
    let conflict;
    try { await d.commit('guest', 0, 'commit-2', { cursor: { value: '1' } }); } catch (e) { conflict = [e.name, e.code, e.currentGeneration]; }
    const loaded = await window.harness.bridge.workspaceDriver.load('guest');
    return [empty.generation, first, again, conflict, loaded.generation, loaded.records, await d.generation('guest')];
  )"),
            R"([0,{"schemaVersion":1,"generation":1,"replayed":false},{"schemaVersion":1,"generation":1,"replayed":true},)"
            R"(["StorageError","CAS_CONFLICT",1],1,[{"id":"r1","value":{"content":{"title":"会议"},"serverVersion":0}}],1])");

  // The row is in the file as canonical JSON.
  sqlite3* db = nullptr;
  // A second, read-only connection, opened while the window still runs, sees only what the host
  // has committed.
  ASSERT_EQ(sqlite3_open_v2((data_dir_ + "/tessavorin.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM workspace_rows WHERE id = 'r1'", -1, &statement, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  // The text belongs to the statement, so it is compared before sqlite3_finalize.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
               R"({"content":{"title":"会议"},"serverVersion":0})");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

// Three refused inputs: a workspace id with a space, a record value of 0.5, and a request of
// schema version 2. The last goes straight to the command channel, because the driver's load takes
// no version. A call that wrongly succeeds adds 'resolved', so the list shows by its position
// which one got through.
TEST_F(NativeStoreFlow, HostRefusalsArriveAsStorageErrors) {
  EXPECT_EQ(harness_->evaluate(R"(
    const d = window.harness.bridge.rawWorkspaceDriver;
    const codes = [];
    for (const run of [
      () => d.load('bad id'),
      () => d.commit('guest', 0, 'c', { records: { upsert: [{ id: 'r', value: 0.5 }], remove: [] } }),
      () => window.__TESSAVORIN_SHELL__.invoke('storage_load', { request: { schemaVersion: 2, workspaceId: 'guest' } }),
    ]) {
      try { await run(); codes.push('resolved'); } catch (e) { codes.push(e.code ?? String(e)); }
    }
    return codes;
  )"),
            R"(["INVALID_INPUT","INVALID_INPUT","SCHEMA_UNSUPPORTED"])");
}

// Waits for reminderChain before taking the second snapshot, so that reminderError is the settled
// result. The count comes from a fresh load through the raw driver and not from the controller's
// snapshot, which shows that the record reached the store.
TEST_F(NativeStoreFlow, ControllerStartsAndSavesThroughTheHost) {
  EXPECT_EQ(harness_->evaluate(R"(
    const app = new window.harness.controller.AppController();
    await app.start();
    const started = app.getSnapshot();
    await app.save({
      schemaVersion: 1, id: '3f2504e0-4f89-41d3-9a0c-0305e82c3301', kind: 'note', title: '窗口里写的', body: '',
      status: 'active', priority: 'normal', tags: [], links: [], schedule: { kind: 'none' }, recurrence: null,
      location: '', google: { enabled: false, includeBody: false, includeLocation: false }, reminderMinutes: null,
      reminderChannel: 'local', deletedAt: null, createdAt: '2026-05-01T08:00:00.000Z', updatedAt: '2026-05-01T08:00:00.000Z',
    }, null);
    await app.reminderChain;
    const saved = app.getSnapshot();
    const stored = await window.harness.bridge.rawWorkspaceDriver.load('guest');
    return [started.loading, started.fatal, started.capabilities.platform, started.snapshot.workspaceId,
            saved.records[0].title, saved.toast.text, saved.reminderError, stored.records.length];
  )"),
            R"([false,null,"windows","guest","窗口里写的","已保存到本机",null,1])");
}

}  // namespace
}  // namespace tessavorin::shell::testing
