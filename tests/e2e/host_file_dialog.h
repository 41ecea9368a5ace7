// Answering the shell's file choosers from inside the test process, as a user would: the shell
// shows them asynchronously, so the test runs the main loop until one is shown, then acts on it.
// Each waits up to a minute for the chooser and for each of its folder changes.
#pragma once

#include <filesystem>
#include <optional>

namespace tessavorin::shell::testing {

// Saves under the name the save chooser suggests, in `folder`, as its own button would; answers
// the chosen path, or nothing when no save chooser was shown or the choice did not take.
std::optional<std::filesystem::path> save_in_file_dialog(const std::filesystem::path& folder);

// Opens the existing `file` in the open chooser; false when none was shown or the choice did not take.
bool open_in_file_dialog(const std::filesystem::path& file);

// Cancels the shown chooser, whichever it is; false when none was shown.
bool cancel_file_dialog();

}  // namespace tessavorin::shell::testing
