// The GLib main loop of the program and of the command harness: work handed back to the
// loop's thread from any thread.
#pragma once

#include <functional>

namespace tessavorin::desktop_services {

// Runs `task` on the main loop's thread once the loop next turns; callable from any thread.
void post_to_main(std::function<void()> task);

}  // namespace tessavorin::desktop_services
