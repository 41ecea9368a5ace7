// One start of the page in the real window: the time from building the window to the first
// painted frame of the application shell ("shell"), or of a blank page served under the same
// scheme ("blank"). Prints the milliseconds; bench/run-window.sh alternates rounds of both.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "commands/app_state.h"
#include "commands/dispatcher.h"
#include "desktop_services/command_services.h"
#include "webview_harness.h"

namespace {

namespace fs = std::filesystem;
using tessavorin::shell::testing::WebViewHarness;

std::map<std::string, std::string> built_page(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files["/" + fs::relative(entry.path(), root).generic_string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// Resolves once `selector` matches (or at once without one) and two frames have been drawn.
std::string painted(const std::string& selector) {
  return "for (let i = 0; i < 1000 && " + (selector.empty() ? std::string("false") : "!document.querySelector('" + selector + "')") +
         "; i++) await new Promise((r) => requestAnimationFrame(r));"
         "await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));"
         "return " + (selector.empty() ? std::string("true") : "!!document.querySelector('" + selector + "')") + ";";
}

double round_ms(const std::map<std::string, std::string>& files, const std::string& selector) {
  // The host's real command layer over a fresh data folder, as at a first start.
  char pattern[] = "/tmp/tessavorin-start-bench-XXXXXX";
  const fs::path data_dir = ::mkdtemp(pattern);
  tessavorin::commands::AppState state;
  if (tessavorin::commands::setup_state_in(data_dir, state)) throw std::runtime_error("no data folder");
  auto services = tessavorin::desktop_services::command_services(state);
  const auto start = std::chrono::steady_clock::now();
  WebViewHarness harness(files);
  harness.shell().set_command_handler(
      [&services](const std::string& command, nlohmann::json args, tessavorin::command_protocol::ReplyFn reply) {
        if (!tessavorin::commands::dispatch_native_command(command, std::move(args), reply, services)) {
          reply(tessavorin::command_protocol::CommandReply::refusal("Command " + command + " not found"));
        }
      });
  harness.open();
  if (harness.evaluate(painted(selector)) != "true") throw std::runtime_error("the page did not paint " + selector);
  const auto end = std::chrono::steady_clock::now();
  harness.close();
  std::error_code ignored;
  fs::remove_all(data_dir, ignored);
  return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "shell") != 0 && std::strcmp(argv[2], "blank") != 0)) {
    std::fprintf(stderr, "usage: window_start_bench WEB_DIST shell|blank\n");
    return 2;
  }
  const bool shell = std::strcmp(argv[2], "shell") == 0;
  const auto files = shell ? built_page(argv[1])
                           : std::map<std::string, std::string>{{"/index.html", "<!doctype html><html lang=\"zh-CN\"><body></body></html>"}};
  std::printf("%.1f\n", round_ms(files, shell ? ".app-shell, .account-entry" : ""));
  return 0;
}
