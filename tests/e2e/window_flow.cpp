/*
 * Reads a built page into memory and routes a window's commands to the native dispatcher, the two
 * steps a window test takes around its harness.
 */
#include "window_flow.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace tessavorin::shell::testing {

namespace fs = std::filesystem;

std::map<std::string, std::string> page_files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // Forward slashes on any platform: `assets/a.js` below the folder gets the key `/assets/a.js`.
    files["/" + fs::relative(entry.path(), folder).generic_string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

void dispatch_commands(WebViewHarness& harness, commands::CommandServices& services) {
  harness.shell().set_command_handler(
      [&services](const std::string& command, nlohmann::json args, command_protocol::ReplyFn reply) {
        // `reply` is not moved, because it is still needed here when the dispatcher returns false.
        if (!commands::dispatch_native_command(command, std::move(args), reply, services)) {
          reply(command_protocol::CommandReply::refusal("Command " + command + " not found"));
        }
      });
}

}  // namespace tessavorin::shell::testing
