// The key of this build's entry in an update manifest's "platforms" object: "<os>-<arch>"
// of the compile target.
#pragma once

#include <string>
#include <string_view>

namespace tessavorin::updater {

#if defined(__linux__)
inline constexpr std::string_view kTargetOs = "linux";
#else
#error "no update platform key for this operating system"
#endif

#if defined(__x86_64__)
inline constexpr std::string_view kTargetArch = "x86_64";
#elif defined(__aarch64__)
inline constexpr std::string_view kTargetArch = "aarch64";
#elif defined(__i386__)
inline constexpr std::string_view kTargetArch = "i686";
#elif defined(__arm__)
inline constexpr std::string_view kTargetArch = "armv7";
#else
#error "no update platform key for this architecture"
#endif

// "linux-x86_64" on this build.
inline std::string platform_key() { return std::string(kTargetOs) + "-" + std::string(kTargetArch); }

}  // namespace tessavorin::updater
