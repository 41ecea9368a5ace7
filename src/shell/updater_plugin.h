// "updater": asks the configured endpoints for a newer version, downloads its installer into
// a private directory and verifies it against the configured minisign key, and starts it
// (then quits) when the page asks. "resources|close" releases a pending update by its id.
//
// The handlers run on the main thread; network and disk work runs on worker threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavorin::shell {

class Shell;

// Host event of a download's progress: {"rid", "event": "Started" | "Progress" | "Finished",
// "data": {"contentLength"?} | {"chunkLength"} | {}}.
inline constexpr const char* kUpdaterProgressEvent = "tessavorin-updater-progress";

void install_updater_plugin(Shell& shell);

// The installer's arguments for a configured install mode; nullopt for an unknown mode.
std::optional<std::vector<std::string>> installer_arguments(std::string_view install_mode);

}  // namespace tessavorin::shell
