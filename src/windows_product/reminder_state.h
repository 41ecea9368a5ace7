// `windows_product::State`: the path of the reminder database behind the lock that every
// reminder command and every activation take holds for its whole run. A holder stopped by an
// internal failure poisons it for the rest of the process; every later holder then answers
// "PLATFORM_OPERATION_FAILED".
//
// Thread-safe.
#pragma once

#include <filesystem>

#include "runtime/poisonable_mutex.h"

namespace tessavorin::windows_product {

using State = runtime::PoisonableMutex<std::filesystem::path>;

}  // namespace tessavorin::windows_product
