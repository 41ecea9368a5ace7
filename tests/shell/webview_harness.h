// Runs the real shell with a page of the test's own in a window under the test's display,
// and evaluates scripts in it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "shell/shell.h"

namespace tessavorin::shell::testing {

class WebViewHarness {
 public:
  // `files` maps absolute paths to their bytes; the shell serves them as its embedded page.
  // `identifier` names the application (and so its storage folders); by default one of its own.
  // `configure` may change the built-in configuration before the shell is made.
  explicit WebViewHarness(std::map<std::string, std::string> files, std::string identifier = {},
                          const std::function<void(config::AppConfig&)>& configure = {});
  ~WebViewHarness();

  Shell& shell() { return *shell_; }

  // Builds the shell, opens the window and waits until the page has loaded.
  void open();
  // Runs `body` as an async function in the page; answers JSON.stringify of its result, or
  // "throw:" followed by the text of what it threw.
  std::string evaluate(const std::string& body);
  // Loads another address in the window and waits until it has loaded.
  void navigate(const std::string& uri);
  // Closes the window and lets the web processes flush what they keep.
  void close();

 private:
  void wait_for_load();
  std::vector<std::string> paths_;
  std::vector<std::string> compressed_;
  std::vector<config::EmbeddedAsset> assets_;
  std::unique_ptr<Shell> shell_;
};

}  // namespace tessavorin::shell::testing
