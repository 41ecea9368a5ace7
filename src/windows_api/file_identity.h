// The identity facilities of this machine:
// - the registry: "registry-hkcu.json" in a folder (the data directory's "windows-api"), text
//   values with their type, key and value names compared without regard to ASCII case, each
//   change written to a temporary file, synced and renamed over the old one;
// - the program's link: the desktop entry "com.tessavorin.app.desktop" in the applications
//   folder ($XDG_DATA_HOME/applications), a real menu entry whose Exec line holds the quoted
//   target and whose "X-Tessavorin-AppUserModelID" and "X-Tessavorin-ToastActivatorCLSID" keys
//   hold the application id and the toast activator ("clsid:{...}" for a class id);
// - the executable's path from /proc/self/exe (or the path a test names), and stat() probes.
//
// One thread at a time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "windows_api/identity_platform.h"

namespace tessavorin::windows_api {

inline constexpr std::string_view kRegistryFileName = "registry-hkcu.json";
inline constexpr std::string_view kDesktopEntryName = "com.tessavorin.app.desktop";

class FileIdentityPlatform final : public IdentityPlatform {
 public:
  // `folder`: where the registry file lives; `applications`: the folder of desktop entries;
  // `executable`: the path to report instead of the running executable's.
  FileIdentityPlatform(std::filesystem::path folder, std::filesystem::path applications,
                       std::optional<std::string> executable = std::nullopt);
  ~FileIdentityPlatform() override;

  Registry& registry() override;
  ShellLinks& links() override;
  ApiResult<std::string> executable_path() override;
  FileProbe probe_file(std::string_view path) override;

 private:
  class FileRegistry;
  class DesktopEntries;
  std::unique_ptr<FileRegistry> registry_;
  std::unique_ptr<DesktopEntries> links_;
  std::optional<std::string> executable_;
};

// The desktop entry text of a link, and the link of a desktop entry text (none when it is not
// one). The Exec line quotes the target as the Desktop Entry Specification says; a target with
// a line break cannot be written.
std::optional<std::string> desktop_entry_text(const ShellLink& link);
std::optional<ShellLink> parse_desktop_entry(std::string_view text);

// One Exec argument quoted as the Desktop Entry Specification says: in double quotes, with '"',
// '`', '$' and '\' escaped by a backslash and '%' doubled; then escaped as a string value ('\'
// doubled).
std::string quote_exec_argument(std::string_view argument);

// Replaces `path` with `bytes`: a temporary file beside it, synced, then renamed over it.
bool replace_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tessavorin::windows_api
