// The built page in the real window over the host's store: the application frame renders under
// the page's Content-Security-Policy without refused scripts or styles, the today page lists what
// the repository stored, a link the system refuses shows its failure, a user's main road
// through the record screens works end to end, and a preference saved in the settings lands in
// the host's database.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "built_page_flow.h"
#include "command_protocol/refusal.h"
#include "commands/app_state.h"
#include "commands/dispatcher.h"
#include "desktop_services/command_services.h"
#include "window_flow.h"

namespace tessavorin::shell::testing {
namespace {

namespace fs = std::filesystem;

// Sends this process's standard error (and so that of the web processes it starts) to a file
// while it lives: the web view writes the page's console messages there.
class CapturedOutput {
 public:
  // The process id in the name keeps test processes running at the same time from writing to one
  // file.
  CapturedOutput() : path_(fs::temp_directory_path() / ("tessavorin-console-" + std::to_string(::getpid()))) {
    // Text still buffered from before would otherwise land in the captured file.
    std::fflush(stderr);
    // Keeps a second descriptor to the real standard error, which restore() needs to put it back.
    saved_ = ::dup(STDERR_FILENO);
    FILE* file = std::fopen(path_.c_str(), "w");
    ::dup2(::fileno(file), STDERR_FILENO);
    // Closes only the descriptor fopen made; the copy that dup2 placed on standard error stays
    // open on the file.
    std::fclose(file);
  }
  // Restores before removing the file, so that later messages do not go to a deleted file. A test
  // may have called restore() already; the second call then does nothing.
  ~CapturedOutput() {
    restore();
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  // Reads the file by its path and not through the descriptor, so it works before and after
  // restore(), until the destructor removes the file.
  std::string text() const {
    std::fflush(stderr);
    std::ifstream in(path_);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
  }
  void restore() {
    // A negative descriptor means there is nothing left to restore, which makes repeated calls
    // harmless.
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  fs::path path_;
  // The descriptor of the real standard error while the capture is active, and -1 otherwise.
  int saved_ = -1;
};

// Opens the built page over a fresh store, with standard error captured for the whole life of the
// window. SetUp does not check that the page is ready: the scripts in the tests poll for the
// elements they need.
class ShellWindowFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessavorin-shell-flow-XXXXXX";
    data_dir_ = ::mkdtemp(pattern);
    ASSERT_FALSE(commands::setup_state_in(data_dir_, state_));
    services_ = desktop_services::command_services(state_);
    // Made before the harness, because the web processes inherit standard error at the moment they
    // start; a later redirection would miss their messages.
    output_ = std::make_unique<CapturedOutput>();
    harness_ = std::make_unique<WebViewHarness>(
        built_page_with_modules(TESSAVORIN_BUILT_PAGE, TESSAVORIN_NATIVE_HARNESS_PAGE));
    dispatch_commands(*harness_, services_);
    harness_->open();
  }
  void TearDown() override {
    // Undone in reverse: the window ends while the capture is still in place, then standard error
    // comes back, and the data folder goes last.
    harness_.reset();
    output_.reset();
    std::error_code ignored;
    fs::remove_all(data_dir_, ignored);
  }

  std::string data_dir_;
  commands::AppState state_;
  commands::CommandServices services_;
  std::unique_ptr<CapturedOutput> output_;
  std::unique_ptr<WebViewHarness> harness_;
};

// Checks the policy from two sides. In the page, the --canvas colour and the sidebar's width of
// 216px appear only if the stylesheets were applied; on the console, no refusal may have been
// written. The first load ran before console writing was on, which is why the page is loaded
// twice.
TEST_F(ShellWindowFlow, TheFrameRendersUnderThePolicyWithoutRefusedScriptsOrStyles) {
  // Console messages are written from here on: load the page again so that all of its start is seen.
  WebKitSettings* settings = webkit_web_view_get_settings(harness_->shell().web_view());
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  harness_->navigate(webkit_web_view_get_uri(harness_->shell().web_view()));

  // Each wait is at most 500 rounds of 20 ms, about ten seconds. A new store may show the account
  // entry instead of the frame, so its primary button is clicked to get past it. The probe message
  // is written last and is looked for in the captured text below.
  EXPECT_EQ(harness_->evaluate(R"(
    for (let i = 0; i < 500 && !document.querySelector('.app-shell, .account-entry'); i++) await new Promise((r) => setTimeout(r, 20));
    if (document.querySelector('.account-entry')) {
      document.querySelector('.account-entry button.primary').click();
      for (let i = 0; i < 500 && !document.querySelector('.app-shell'); i++) await new Promise((r) => setTimeout(r, 20));
    }
    const policy = (await fetch('./')).headers.get('content-security-policy') ?? '';
    const style = getComputedStyle(document.documentElement);
    console.error('tessavorin-console-probe');
    return [
      !!document.querySelector('.app-shell aside.sidebar nav a'),
      document.querySelectorAll('.app-shell main h1').length,
      policy.startsWith("default-src 'self'; script-src 'self'"),
      style.getPropertyValue('--canvas').trim(),
      getComputedStyle(document.querySelector('.sidebar')).width,
      document.documentElement.dataset.theme,
      !!navigator.serviceWorker?.controller,
    ];
  )"),
            R"([true,1,true,"#f6f7f9","216px","light",false])");

  // The window is closed and standard error restored before reading, so that the failure messages
  // below go to the real output and not into the file being examined.
  harness_->close();
  output_->restore();
  const std::string console = output_->text();
  // Has to hold for the two checks after it to mean anything: if nothing had been captured, the
  // missing refusals would pass as well.
  EXPECT_NE(console.find("tessavorin-console-probe"), std::string::npos) << console;
  EXPECT_EQ(console.find("Refused"), std::string::npos) << console;
  EXPECT_EQ(console.find("Content Security Policy"), std::string::npos) << console;
}

// Stores the event through the page's repository before going to the today page.
// ASSERT_NO_FATAL_FAILURE is needed because a fatal assertion inside a helper only leaves the
// helper; without it the test would go on with no record stored.
TEST_F(ShellWindowFlow, TheTodayPageListsAnEventStoredThroughTheRepositoryWithItsTime) {
  // A daily stand-up starting yesterday in the zone the page reads from the system, so today holds
  // one occurrence whenever the window shows it.
  ASSERT_NO_FATAL_FAILURE(store_through_repository(*harness_, std::string(R"(() => {
    const yesterday = time.addDays(time.localDateOfInstantText(new Date().toISOString(), zone), -1);
    const at = (clock) => time.resolveLocalDateTime(`${yesterday}T${clock}`, zone, 'earlier');
    return {)") + kRecordDefaults + R"(
      id: '3f2504e0-4f89-41d3-9a0c-0305e82c3302', kind: 'event', title: '每日站会',
      schedule: { kind: 'timed', start: at('14:30'), end: at('15:15'), timeZone: zone },
      recurrence: { frequency: 'daily', interval: 1, count: null, until: null },
    };
  })"));

  // The callback gives false while there are no rows, because an empty array counts as true in
  // JavaScript and would end the wait too early. The expected answer has exactly one row, so a
  // second occurrence on the same day would fail the test.
  EXPECT_EQ(harness_->evaluate(std::string(kUserActions) + R"(
    await reachShell();
    location.hash = '#/today';
    const page = await until(() => document.querySelector('.today-page'), 'the today page');
    const rows = await until(() => {
      const found = [...page.querySelectorAll('.agenda-section .record-row')];
      return found.length > 0 && found;
    }, 'the stand-up on the today page');
    return rows.map((row) => [
      row.querySelector('.record-title').textContent,
      [...row.querySelectorAll('.time-rail > *')].map((time) => time.textContent),
    ]);
  )"),
            R"([["每日站会",["14:30","15:15"]]])");
}

// Follows a link click from the page to the host and the failure back again. The banner must show
// the page's own general message and not the host's text, and the detail view must stay open.
TEST_F(ShellWindowFlow, ALinkTheSystemRefusesToOpenShowsTheFailureInTheDetailView) {
  std::vector<std::string> handed;
  // Set after SetUp has connected the commands, so the test depends on the dispatcher looking up
  // open_url in services_ at the time of the call. The handler refers to a local vector, so no
  // link may be opened once the test body has returned. The returned text marks the opening as
  // failed.
  services_.open_url = [&handed](const std::string& url) {
    handed.push_back(url);
    return std::string("no handler for the link");
  };
  ASSERT_NO_FATAL_FAILURE(store_through_repository(*harness_, std::string(R"(() => ({)") + kRecordDefaults + R"(
    id: '3f2504e0-4f89-41d3-9a0c-0305e82c3303', kind: 'note', title: '阅读清单', links: ['https://example.com/books?list=1'],
    schedule: { kind: 'none' },
  }))"));

  EXPECT_EQ(harness_->evaluate(std::string(kUserActions) + R"(
    await reachShell();
    location.hash = '#/search';
    type(await until(() => document.querySelector('#record-search'), 'the search list'), '阅读');
    await until(() => titles()[0] === '阅读清单', 'the note in the search results');
    document.querySelector('.record-list .record-open').click();
    const detail = await until(() => dialogNamed('备忘录'), 'the detail view');
    detail.querySelector('.external-link').click();
    const banner = await until(() => detail.querySelector('.error-banner[role=alert]'), 'the failure banner');
    return [banner.textContent, !!dialogNamed('备忘录')];
  )"),
            R"(["系统操作未完成，请重试",true])");
  // One call with the whole address, query included: the link is neither changed on the way nor
  // opened twice.
  EXPECT_EQ(handed, std::vector<std::string>{"https://example.com/books?list=1"});
}

// The steps share one page and build on each other: the second types into the search box the first
// left open, and the third expects the detail view the second opened. The checks are EXPECTs, so
// after one failed step the later ones still run and may fail only as a consequence.
TEST_F(ShellWindowFlow, TheMainRoadCreatesFindsReopensDeletesAndRestoresAnEvent) {
  // Puts the shared helper functions in front of each step. Constants of one step are not
  // available in the next, which is why the steps look up their dialogs again.
  const auto act = [this](const std::string& body) { return harness_->evaluate(std::string(kUserActions) + body); };

  // A new event from the sidebar's create button: default hours, a typed title, saved.
  EXPECT_EQ(act(R"(
    await reachShell();
    location.hash = '#/search';
    await until(() => document.querySelector('#record-search'), 'the search list');
    document.querySelector('.sidebar-create').click();
    const editor = await until(() => document.querySelector('dialog.editor-dialog[open]'), 'the editor');
    const start = editor.querySelector('input[name="start"]').value;
    const end = editor.querySelector('input[name="end"]').value;
    type(editor.querySelector('input[name="title"]'), '项目周会');
    const typed = editor.querySelector('input[name="title"]').value;
    buttonNamed(editor, '保存').click();
    await until(() => !editor.isConnected || !editor.open, 'the editor closing after save');
    return [/T09:00$/.test(start), end === start.replace('T09:00', 'T10:00'), typed];
  )"),
            R"([true,true,"项目周会"])");

  // Found by search; reopened in the detail view.
  EXPECT_EQ(act(R"(
    type(document.querySelector('#record-search'), '周会');
    await until(() => titles().length === 1 && titles()[0] === '项目周会', 'the event in the search results');
    document.querySelector('.record-list .record-open').click();
    const detail = await until(() => dialogNamed('日程'), 'the detail view');
    return [titles(), detail.querySelector('h1').textContent];
  )"),
            R"([["项目周会"],"项目周会"])");

  // Deleted after the confirmation: gone from the search results.
  EXPECT_EQ(act(R"(
    const detail = dialogNamed('日程');
    buttonNamed(detail, '删除').click();
    const confirm = await until(() => dialogNamed('移到回收站？'), 'the delete confirmation');
    buttonNamed(confirm, '删除').click();
    await until(() => !dialogNamed('日程') && !dialogNamed('移到回收站？'), 'the dialogs closing');
    await until(() => titles().length === 0, 'the event leaving the search results');
    return titles();
  )"),
            "[]");

  // Restored from the trash: the detail offers editing again, and search finds it once more.
  EXPECT_EQ(act(R"(
    location.hash = '#/trash';
    await until(() => document.querySelector('main h1')?.textContent === '回收站' && titles()[0] === '项目周会', 'the event in the trash');
    const trashed = titles();
    document.querySelector('.record-list .record-open').click();
    const detail = await until(() => dialogNamed('日程'), 'the detail of the deleted event');
    const offeredEdit = !!buttonNamed(detail, '编辑');
    buttonNamed(detail, '恢复').click();
    await until(() => buttonNamed(detail, '编辑'), 'the restored event offering editing');
    buttonNamed(detail, '关闭').click();
    await until(() => !dialogNamed('日程'), 'the detail closing');
    await until(() => titles().length === 0, 'the trash emptied of the event');
    location.hash = '#/search';
    const search = await until(() => document.querySelector('#record-search'), 'the search list');
    type(search, '周会');
    await until(() => titles()[0] === '项目周会', 'the restored event in the search results');
    return [trashed, offeredEdit, titles()];
  )"),
            R"([["项目周会"],false,["项目周会"]])");

  // The event lives in the host's database, out of the trash.
  harness_->close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((data_dir_ + "/tessavorin.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  // Finds the row by its title inside the stored JSON, since the test never learns the id the
  // editor gave the new event.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM workspace_rows WHERE collection = 'records' AND value LIKE '%项目周会%'", -1, &statement, nullptr),
            SQLITE_OK);
  // Each value is copied into a string, because SQLite's pointer is valid only until the next step
  // or finalize.
  std::vector<std::string> rows;
  while (sqlite3_step(statement) == SQLITE_ROW) rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  // Exactly one row: deleting and restoring must change the same record and leave no second copy.
  // This is an ASSERT because the checks below read rows[0].
  ASSERT_EQ(rows.size(), 1U) << ::testing::PrintToString(rows);
  // A plain text search is enough because the store writes its JSON without spaces after the
  // colons.
  EXPECT_NE(rows[0].find(R"("deletedAt":null)"), std::string::npos) << rows[0];
  EXPECT_NE(rows[0].find(R"("kind":"event")"), std::string::npos) << rows[0];
}

// The guest workspace's settings value as the host's database holds it.
std::string stored_settings(const std::string& data_dir) {
  // A failed open or query, a missing workspace and a null column all give an empty string, which
  // then fails the caller's searches.
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((data_dir + "/tessavorin.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it has to be closed; closing
    // null does nothing.
    sqlite3_close(db);
    return "";
  }
  sqlite3_stmt* statement = nullptr;
  std::string value;
  // The order of the conditions matters: the statement is stepped only if it was prepared, and the
  // column is read only if there is a row. The null check is needed because a std::string cannot
  // be built from a null pointer.
  if (sqlite3_prepare_v2(db, "SELECT settings FROM workspaces WHERE id = 'guest'", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr) {
    value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
  // Also reached when preparing failed; finalizing a null statement does nothing. The value was
  // copied above, as its source ends here.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

// Changes one select and one text field, then saves. The select is set through the setter of
// HTMLSelectElement.prototype, which bypasses any value property defined on the element itself,
// and the bubbling change event then tells the page's handlers. The fields are found by their
// visible labels, so a changed label breaks this test.
TEST_F(ShellWindowFlow, ThePreferencesSavedInTheSettingsReachTheHostsDatabase) {
  EXPECT_EQ(harness_->evaluate(std::string(kUserActions) + R"(
    await reachShell();
    location.hash = '#/settings';
    const general = await until(() => document.querySelector('#tab-general'), 'the settings tabs');
    general.click();
    const panel = await until(() => document.querySelector('#settings-general:not([hidden])'), 'the general tab');
    const field = (name) => [...panel.querySelectorAll('.preferences-form label.field')].find((label) => label.querySelector('span')?.textContent === name);
    const weekStart = field('每周从哪天开始').querySelector('select');
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(weekStart, '0');
    weekStart.dispatchEvent(new Event('change', { bubbles: true }));
    type(field('显示时区').querySelector('input'), 'UTC');
    buttonNamed(panel, '保存').click();
    const toast = await until(() => document.querySelector('.toast'), 'the saved toast');
    return [toast.textContent, weekStart.value, !!document.querySelector('.settings-page > .error-banner')];
  )"),
            R"(["偏好已保存","0",false])");

  // The toast has already appeared, so the save is finished from the page's side; the window is
  // closed before the file is read.
  harness_->close();
  const std::string settings = stored_settings(data_dir_);
  // The select holds the text '0', but the stored setting must be the number 0, without quotes.
  EXPECT_NE(settings.find(R"("weekStartsOn":0)"), std::string::npos) << settings;
  EXPECT_NE(settings.find(R"("timeZone":"UTC")"), std::string::npos) << settings;
}

}  // namespace
}  // namespace tessavorin::shell::testing
