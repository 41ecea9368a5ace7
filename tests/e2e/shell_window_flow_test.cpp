// The built page in the real window: the application frame renders under the page's
// Content-Security-Policy, and the web view reports no refused script or style.
#include <gtest/gtest.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "command_protocol/refusal.h"
#include "commands/app_state.h"
#include "commands/dispatcher.h"
#include "desktop_services/command_services.h"
#include "webview_harness.h"

namespace tessavorin::shell::testing {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> built_page() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(TESSAVORIN_BUILT_PAGE)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files["/" + fs::relative(entry.path(), TESSAVORIN_BUILT_PAGE).generic_string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// Sends this process's standard error (and so that of the web processes it starts) to a file
// while it lives: the web view writes the page's console messages there.
class CapturedOutput {
 public:
  CapturedOutput() : path_(fs::temp_directory_path() / ("tessavorin-console-" + std::to_string(::getpid()))) {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    FILE* file = std::fopen(path_.c_str(), "w");
    ::dup2(::fileno(file), STDERR_FILENO);
    std::fclose(file);
  }
  ~CapturedOutput() {
    restore();
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  std::string text() const {
    std::fflush(stderr);
    std::ifstream in(path_);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
  }
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  fs::path path_;
  int saved_ = -1;
};

class ShellWindowFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessavorin-shell-flow-XXXXXX";
    data_dir_ = ::mkdtemp(pattern);
    ASSERT_FALSE(commands::setup_state_in(data_dir_, state_));
    services_ = desktop_services::command_services(state_);
    output_ = std::make_unique<CapturedOutput>();
    harness_ = std::make_unique<WebViewHarness>(built_page());
    harness_->shell().set_command_handler([this](const std::string& command, nlohmann::json args, command_protocol::ReplyFn reply) {
      if (!commands::dispatch_native_command(command, std::move(args), reply, services_)) {
        reply(command_protocol::CommandReply::refusal("Command " + command + " not found"));
      }
    });
    harness_->open();
  }
  void TearDown() override {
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

TEST_F(ShellWindowFlow, TheFrameRendersUnderThePolicyWithoutRefusedScriptsOrStyles) {
  // Console messages are written from here on: load the page again so that all of its start is seen.
  WebKitSettings* settings = webkit_web_view_get_settings(harness_->shell().web_view());
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  harness_->navigate(webkit_web_view_get_uri(harness_->shell().web_view()));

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

  harness_->close();
  output_->restore();
  const std::string console = output_->text();
  EXPECT_NE(console.find("tessavorin-console-probe"), std::string::npos) << console;
  EXPECT_EQ(console.find("Refused"), std::string::npos) << console;
  EXPECT_EQ(console.find("Content Security Policy"), std::string::npos) << console;
}

}  // namespace
}  // namespace tessavorin::shell::testing
