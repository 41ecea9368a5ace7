// Hands work back to the GTK main thread from any thread.
#pragma once

#include <functional>

namespace tessavorin::shell {

// Runs `task` on the main loop's thread once the loop next turns; callable from any thread.
void post_to_main(std::function<void()> task);

}  // namespace tessavorin::shell
