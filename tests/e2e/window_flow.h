// What the window flows share: a built page read from its folder, and the window's commands
// answered by the real dispatcher.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "commands/dispatcher.h"
#include "webview_harness.h"

namespace tessavorin::shell::testing {

// Every file below `folder`, keyed by its path from there with a leading "/".
std::map<std::string, std::string> page_files(const std::filesystem::path& folder);

// Answers the window's commands through the native dispatcher over `services`, which must
// outlive the harness; a command it does not know is refused.
void dispatch_commands(WebViewHarness& harness, commands::CommandServices& services);

// A script that waits up to two seconds for the module page's harness and evaluates to "true"
// once it is there over the native shell.
inline constexpr const char* kNativeHarnessReady =
    "for (let i = 0; i < 100 && !window.harness; i++) await new Promise((r) => "
    "setTimeout(r, 20)); return !!window.harness && window.harness.bridge.nativeShell";

}  // namespace tessavorin::shell::testing
