// In-app updates in the real window against an HTTPS update server of the test's own: the
// settings card's manual check asks the server's manifest for this platform, downloads the
// installer, verifies its minisign signature with the key of the window's configuration and,
// once the user agrees in the host's message box, runs exactly the verified file. A file changed
// after signing and a version not above the running one are refused, and nothing runs.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "built_page_flow.h"
#include "commands/app_state.h"
#include "desktop_services/command_services.h"
#include "shell/plugins.h"
#include "shell/updater_plugin.h"
#include "test_server.h"
#include "test_signer.h"
#include "updater/installer.h"
#include "updater/platform_key.h"
#include "window_flow.h"

namespace tessavorin::shell::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace support = updater::test_support;

constexpr std::string_view kTrustedComment = "timestamp:1767225600\tfile:installer";

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// The message box the shell shows for the page, with its title, text and button labels.
struct MessageBox {
  std::string title;
  std::string text;
  std::string ok_label;
  std::string cancel_label;
};

std::string button_label(GtkDialog* dialog, int response) {
  GtkWidget* button = gtk_dialog_get_widget_for_response(dialog, response);
  return button != nullptr ? gtk_button_get_label(GTK_BUTTON(button)) : "";
}

GtkDialog* shown_message_dialog() {
  GtkDialog* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr && found == nullptr; item = item->next) {
    auto* widget = static_cast<GtkWidget*>(item->data);
    if (GTK_IS_MESSAGE_DIALOG(widget) && gtk_widget_get_visible(widget)) found = GTK_DIALOG(widget);
  }
  g_list_free(windows);
  return found;
}

// Runs the main loop until the shell shows a message box, then answers it as a click on the
// button of `response` would.
MessageBox answer_message_box(int response) {
  GtkDialog* dialog = nullptr;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while ((dialog = shown_message_dialog()) == nullptr && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  if (dialog == nullptr) return {};
  MessageBox box;
  box.title = gtk_window_get_title(GTK_WINDOW(dialog));
  gchar* text = nullptr;
  g_object_get(dialog, "text", &text, nullptr);
  box.text = text != nullptr ? text : "";
  g_free(text);
  box.ok_label = button_label(dialog, GTK_RESPONSE_OK);
  box.cancel_label = button_label(dialog, GTK_RESPONSE_CANCEL);
  gtk_dialog_response(dialog, response);
  return box;
}

// Acting on the card as a user (beside the shared helpers): its check button and its status line.
constexpr const char* kCard = R"(
  const card = () => document.querySelector('section.update-card');
  const status = () => card()?.querySelector('[role="status"]')?.textContent ?? '';
  const checkButton = () => [...card().querySelectorAll('button')].find((b) => b.textContent === '检查更新');
)";

class UpdateWindowFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(server_.failure(), "");
    folder_ = support::make_temporary_folder();
    ASSERT_FALSE(folder_.empty());
    // Update folders are made here, so the test sees each one.
    ::setenv("TMPDIR", folder_.c_str(), 1);
    ran_ = folder_ / "ran.txt";
    installer_ = "#!/bin/sh\nprintf '%s' \"$*\" > '" + ran_.string() + ".part'\nmv '" + ran_.string() + ".part' '" +
                 ran_.string() + "'\n";
    server_.put("installer", installer_);
    server_.put("tampered", installer_ + "touch '" + (folder_ / "tampered-ran").string() + "'\n");

    ASSERT_FALSE(commands::setup_state_in((folder_ / "data").string(), state_));
    services_ = desktop_services::command_services(state_);
    harness_ = std::make_unique<WebViewHarness>(page_files(TESSAVORIN_UPDATE_HARNESS_PAGE), std::string(),
                                                [this](config::AppConfig& config) {
                                                  config.updater.endpoints = {server_.url("/files/manifest.json")};
                                                  config.updater.pubkey = support::public_key_base64(key_);
                                                  config.updater.ca_file = server_.ca_file();
                                                });
    Shell& shell = harness_->shell();
    install_updater_plugin(shell);
    install_dialog_plugin(shell);
    install_app_plugin(shell);
    install_event_plugin(shell);
    dispatch_commands(*harness_, services_);
    harness_->open();
    ASSERT_EQ(act(R"(
      await until(() => window.harness, 'the harness');
      window.harness.updates.mountPageUpdateCard('light');
      await until(() => card()?.querySelector('h2')?.textContent === '应用更新', 'the card');
      await until(() => card().textContent.includes('当前版本：'), 'the installed version');
      return [status(), card().querySelector('.update-versions').textContent];
    )"),
              R"(["可检查是否有新版本","当前版本：)" + shell.context().config.identity.version + R"("])");
  }

  void TearDown() override {
    harness_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string act(const std::string& body) { return harness_->evaluate(std::string(kUserActions) + kCard + body); }

  // Serves a manifest for this platform offering `version` at `path`, signed over `installer_`.
  void offer(const std::string& version, const std::string& path) {
    const std::string signature = support::sign(key_, installer_, kTrustedComment);
    const nlohmann::json manifest = {
        {"version", version},
        {"notes", "提醒更准时。"},
        {"pub_date", "2026-12-18T00:00:00Z"},
        {"platforms",
         {{updater::platform_key(), {{"url", server_.url(path)}, {"signature", support::base64(signature)}}},
          {"windows-x86_64", {{"url", server_.url("/files/tampered")}, {"signature", support::base64(signature)}}}}}};
    server_.put("manifest.json", manifest.dump());
  }

  int update_folders() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      count += entry.path().filename().string().starts_with(updater::kUpdateDirectoryPrefix) ? 1 : 0;
    }
    return count;
  }

  void click_check() { ASSERT_EQ(act("checkButton().click(); return true;"), "true"); }

  std::string status_once(const std::string& expected) {
    return act("return await until(() => status() === " + nlohmann::json(expected).dump() + " && status(), " +
               "'the status " + expected + "');");
  }

  support::TestServer server_;
  support::TestKey key_ = support::make_key();
  fs::path folder_;
  fs::path ran_;
  std::string installer_;
  commands::AppState state_;
  commands::CommandServices services_;
  std::unique_ptr<WebViewHarness> harness_;
};

TEST_F(UpdateWindowFlow, ALowerVersionAndATamperedFileAreRefusedAndTheVerifiedInstallerRuns) {
  // A version below the running one: no update, told in the host's message box.
  offer("0.0.9", "/files/installer");
  click_check();
  MessageBox box = answer_message_box(GTK_RESPONSE_OK);
  EXPECT_EQ(box.title, "应用更新");
  EXPECT_EQ(box.text, "已经是最新版本。");
  EXPECT_EQ(status_once("已经是最新版本。"), R"("已经是最新版本。")");

  // A file changed after signing: the download is refused and removed, and the user told.
  offer("9.0.0", "/files/tampered");
  click_check();
  box = answer_message_box(GTK_RESPONSE_OK);
  EXPECT_EQ(box.text, "暂时无法完成更新。请检查网络并稍后重试，现有日历仍可使用。");
  EXPECT_EQ(status_once("暂时无法完成更新。请检查网络并稍后重试，现有日历仍可使用。"),
            R"("暂时无法完成更新。请检查网络并稍后重试，现有日历仍可使用。")");
  EXPECT_EQ(update_folders(), 0);
  EXPECT_FALSE(fs::exists(ran_));
  EXPECT_FALSE(fs::exists(folder_ / "tampered-ran"));

  // The signed installer: downloaded with progress, verified, and run once the user agrees.
  offer("9.0.0", "/files/installer");
  click_check();
  box = answer_message_box(GTK_RESPONSE_OK);
  EXPECT_EQ(box.title, "应用更新");
  EXPECT_EQ(box.text, "新版 9.0.0 已下载并验证。安装会关闭并重新打开应用，请先保存正在编辑的内容。现在安装吗？");
  EXPECT_EQ(box.ok_label, "安装更新");
  EXPECT_EQ(box.cancel_label, "稍后");
  EXPECT_EQ(act(R"(
    await until(() => status() === '正在打开安装程序…', 'installing');
    return [status(), card().querySelector('.update-versions').textContent.includes('可用版本：9.0.0'),
            card().querySelector('.update-notes').textContent];
  )"),
            R"(["正在打开安装程序…",true,"提醒更准时。"])");
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!fs::exists(ran_) && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  EXPECT_EQ(read_file(ran_), "--passive");
  EXPECT_FALSE(fs::exists(folder_ / "tampered-ran"));
}

}  // namespace
}  // namespace tessavorin::shell::testing
