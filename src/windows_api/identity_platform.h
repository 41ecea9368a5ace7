// The facilities behind the notification identity: the current user's registry (text values
// only), shell links with their application id and toast activator, the Programs folder that
// holds the program's link, the running executable's path and a probe of whether a file exists.
//
// Implementations: the file-backed substitute of this machine (file_identity.h) and the
// in-memory double of the tests (memory_identity.h). Every call either succeeds or fails; a
// failure carries no detail.
//
// Used by one thread at a time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "windows_api/notification_platform.h"

namespace tessavorin::windows_api {

// A registry text is read into a buffer of this many bytes: at most 4,095 UTF-16 units and the NUL.
inline constexpr std::size_t kRegistryReadBytes = 8192;

class Registry {
 public:
  virtual ~Registry() = default;
  // The text of a string value under the current user's hive; none when the key or the value is
  // missing; a failure for a value of another type, one longer than kRegistryReadBytes with its
  // NUL, or one that cannot be read.
  virtual ApiResult<std::optional<std::string>> read_string(std::string_view key, std::string_view name) = 0;
  // Creates the key (and those above it) when missing; an empty name is the default value.
  virtual ApiResult<void> write_string(std::string_view key, std::string_view name, std::string_view value) = 0;
  // The key with its values and subkeys; a missing key counts as success.
  virtual ApiResult<void> delete_tree(std::string_view key) = 0;
};

// The toast activator property of a link: absent, a class id, or a value of another type.
struct ToastActivator {
  enum class Kind { Absent, ClassId, Other };
  Kind kind = Kind::Absent;
  std::string value;  // the class id text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" for ClassId

  bool operator==(const ToastActivator&) const = default;
};

struct ShellLink {
  std::string target;
  std::string arguments;
  std::string icon;
  std::optional<std::string> application_id;
  ToastActivator toast_activator;

  bool operator==(const ShellLink&) const = default;
};

enum class PathKind { Missing, File, Directory, Unreadable };

class ShellLinks {
 public:
  virtual ~ShellLinks() = default;
  // Where the program's link lives.
  virtual ApiResult<std::filesystem::path> shortcut_path() = 0;
  // What is at `path`, following links.
  virtual PathKind query(const std::filesystem::path& path) = 0;
  // Fails for anything at `path` that is not a link.
  virtual ApiResult<ShellLink> load(const std::filesystem::path& path) = 0;
  // Writes a fresh link, replacing a file there; creates the folder when missing.
  virtual ApiResult<void> save(const std::filesystem::path& path, const ShellLink& link) = 0;
  virtual ApiResult<void> remove(const std::filesystem::path& path) = 0;
};

// Whether an executable named by an entry still exists.
enum class FileProbe { Exists, NoSuchFile, Unknown };

class IdentityPlatform {
 public:
  virtual ~IdentityPlatform() = default;
  virtual Registry& registry() = 0;
  virtual ShellLinks& links() = 0;
  // The running executable's full path.
  virtual ApiResult<std::string> executable_path() = 0;
  // Exists, or "no such file" (the path or a folder of it is missing), or unknown (any other
  // error: no permission, an unmounted disk).
  virtual FileProbe probe_file(std::string_view path) = 0;
};

}  // namespace tessavorin::windows_api
