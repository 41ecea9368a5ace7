// JSON backups in the real window over the host's store: the export card saves the backup
// through the host's own save dialog and file access, and the restore card opens it through the
// host's open dialog into a fresh workspace, where the records arrive as copies under new ids.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "built_page_flow.h"
#include "commands/app_state.h"
#include "desktop_services/command_services.h"
#include "host_file_dialog.h"
#include "shell/plugins.h"
#include "window_flow.h"

namespace tessavorin::shell::testing {
namespace {

namespace fs = std::filesystem;

// (id, title, deleted) of a record.
using RecordLine = std::tuple<std::string, std::string, bool>;

RecordLine line_of(const nlohmann::json& record) {
  return {record.at("id").get<std::string>(), record.at("title").get<std::string>(), !record.at("deletedAt").is_null()};
}

// The guest workspace's records (each row's content) as the host's database in `data_dir` holds them.
std::set<RecordLine> stored_records(const fs::path& data_dir) {
  std::set<RecordLine> lines;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((data_dir / "tessavorin.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT value FROM workspace_rows WHERE workspace_id = 'guest' AND collection = 'records'",
                           -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto row = nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        lines.insert(line_of(row.at("content")));
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return lines;
}

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// Opening the backup tab of the settings screen, and its buttons by name.
constexpr const char* kBackupTab = R"(
  const backupTab = async () => {
    await reachShell();
    location.hash = '#/settings';
    (await until(() => document.querySelector('#tab-backup'), 'the settings tabs')).click();
    return until(() => document.querySelector('#settings-backup:not([hidden])'), 'the backup tab');
  };
  const ready = (panel, name) => until(() => {
    const button = buttonNamed(panel, name);
    return button && !button.disabled && button;
  }, 'the button ' + name);
  const toast = () => document.querySelector('.toast')?.textContent ?? null;
)";

class BackupWindowFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessavorin-backup-flow-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    // The choosers' recent files and the web view's storage stay in the test's own folder.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
      const fs::path path = folder_ / name;
      fs::create_directories(path);
      ::setenv(name, path.c_str(), 1);
    }
    fs::create_directories(folder_ / "chosen");
  }
  void TearDown() override {
    harness_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Opens the built page in the window over a fresh host store in `name`.
  void open_window(const std::string& name) {
    ASSERT_FALSE(commands::setup_state_in((folder_ / name).string(), state_));
    services_ = desktop_services::command_services(state_);
    harness_ = std::make_unique<WebViewHarness>(
        built_page_with_modules(TESSAVORIN_BUILT_PAGE, TESSAVORIN_NATIVE_HARNESS_PAGE));
    install_fs_plugin(harness_->shell());
    install_dialog_plugin(harness_->shell());
    install_app_plugin(harness_->shell());
    install_event_plugin(harness_->shell());
    dispatch_commands(*harness_, services_);
    harness_->open();
    page_ = webkit_web_view_get_uri(harness_->shell().web_view());
  }

  // Puts a fresh host store in `name` under the window, as another installation would have, and
  // loads the page again over it. (One process holds one application, so the window stays.)
  void switch_store(const std::string& name) {
    // The module page sends no command of its own while the store changes.
    harness_->navigate(page_ + "modules/index.html");
    ASSERT_FALSE(commands::setup_state_in((folder_ / name).string(), state_));
    services_ = desktop_services::command_services(state_);
    harness_->navigate(page_);
  }

  std::string act(const std::string& body) { return harness_->evaluate(std::string(kUserActions) + kBackupTab + body); }

  fs::path folder_;
  // The address of the built page's entry document.
  std::string page_;
  commands::AppState state_;
  commands::CommandServices services_;
  std::unique_ptr<WebViewHarness> harness_;
};

TEST_F(BackupWindowFlow, ABackupSavedThroughTheHostsDialogRestoresThroughItsOpenDialogAsCopies) {
  ASSERT_NO_FATAL_FAILURE(open_window("source"));
  const std::string records = std::string("() => [{") + kRecordDefaults + R"(
      id: '00000000-0000-4000-8000-000000000001', kind: 'event', title: '牙医',
      schedule: { kind: 'timed', start: '2026-05-20T01:00:00Z', end: '2026-05-20T02:00:00Z', timeZone: 'Asia/Shanghai' },
    }, {)" + kRecordDefaults + R"(
      id: '00000000-0000-4000-8000-000000000002', kind: 'note', title: '周会纪要', body: '议程 *重要*',
      schedule: { kind: 'none' },
    }, {)" + kRecordDefaults + R"(
      id: '00000000-0000-4000-8000-000000000003', kind: 'task', title: '旧计划',
      schedule: { kind: 'date', date: '2026-04-01' }, deletedAt: '2026-04-02T00:00:00.000Z',
    }])";
  ASSERT_NO_FATAL_FAILURE(store_through_repository(*harness_, records));
  const std::set<RecordLine> original = stored_records(folder_ / "source");
  ASSERT_EQ(original.size(), 3U);

  // A cancelled save dialog is no failure and shows nothing.
  ASSERT_EQ(act(R"(
    (await ready(await backupTab(), '导出 JSON 备份')).click();
    return true;
  )"),
            "true");
  ASSERT_TRUE(cancel_file_dialog());
  EXPECT_EQ(act(R"(
    const panel = await backupTab();
    await ready(panel, '导出 JSON 备份');
    return [toast(), !!document.querySelector('.settings-page .error-banner')];
  )"),
            "[null,false]");

  // Saved under the dated name in the chosen folder, read back by the page and confirmed.
  ASSERT_EQ(act(R"(
    (await ready(await backupTab(), '导出 JSON 备份')).click();
    return true;
  )"),
            "true");
  const std::optional<fs::path> saved = save_in_file_dialog(folder_ / "chosen");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(act("return await until(() => toast(), 'the toast');"), R"("文件已导出")");
  EXPECT_TRUE(std::regex_match(saved->filename().string(), std::regex(R"(tessavorin-\d{4}-\d{2}-\d{2}\.json)")))
      << saved->filename();
  const nlohmann::json backup = nlohmann::json::parse(read_file(*saved));
  // The display switches of the preferences make it version 2.
  EXPECT_EQ(backup.at("schemaVersion"), 2);
  std::set<RecordLine> in_file;
  for (const auto& record : backup.at("records")) in_file.insert(line_of(record));
  EXPECT_EQ(in_file, original);

  // A fresh workspace restores the file through the open dialog.
  ASSERT_NO_FATAL_FAILURE(switch_store("target"));
  ASSERT_EQ(act(R"(
    (await ready(await backupTab(), '选择备份文件')).click();
    return true;
  )"),
            "true");
  ASSERT_TRUE(open_in_file_dialog(*saved));
  EXPECT_EQ(
      act(R"(
    const dialog = await until(() => dialogNamed('导入预览'), 'the preview');
    const texts = [...dialog.querySelectorAll('.dialog-body > p')].map((p) => p.textContent);
    const listed = [...dialog.querySelectorAll('.preview-records li')].map((li) => li.textContent);
    buttonNamed(dialog, '新增这些副本').click();
    await until(() => !dialogNamed('导入预览'), 'the preview closing');
    return [texts, listed, await until(() => toast(), 'the toast')];
  )"),
      R"([["将新增 3 条记录的副本","其中 1 条仍在回收站"],["日程 · 牙医","备忘录 · 周会纪要","待办 · 旧计划"],"已导入 3 条记录"])");

  // The host's database holds the same records under new ids, the deleted one still in the trash.
  harness_->close();
  const std::set<RecordLine> restored = stored_records(folder_ / "target");
  std::set<std::tuple<std::string, bool>> restored_titles, original_titles;
  for (const auto& [id, title, deleted] : restored) {
    restored_titles.emplace(title, deleted);
    for (const auto& [original_id, original_title, original_deleted] : original) EXPECT_NE(id, original_id);
  }
  for (const auto& [id, title, deleted] : original) original_titles.emplace(title, deleted);
  EXPECT_EQ(restored_titles, original_titles);
}

}  // namespace
}  // namespace tessavorin::shell::testing
