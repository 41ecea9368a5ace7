// The in-memory double of the identity facilities, for tests: a registry of text values (names
// compared without regard to ASCII case), links by path, a set of existing files, and a failure
// switch per operation.
//
// Not thread-safe.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "windows_api/identity_platform.h"

namespace tessavorin::windows_api {

class MemoryIdentityPlatform final : public IdentityPlatform, private Registry, private ShellLinks {
 public:
  Registry& registry() override { return *this; }
  ShellLinks& links() override { return *this; }
  ApiResult<std::string> executable_path() override;
  FileProbe probe_file(std::string_view path) override;

  // State the tests set and read. Registry keys: "key\name" lower-cased -> value.
  std::map<std::string, std::string> values;
  std::set<std::string> non_text_values;  // "key\name" lower-cased, of another type
  std::string executable = "/opt/tessavorin/tessavorin";
  std::set<std::string> existing_files{"/opt/tessavorin/tessavorin"};
  std::set<std::string> unknown_files;  // probing fails with another error
  std::filesystem::path link_path = "/home/u/.local/share/applications/com.tessavorin.app.desktop";
  std::map<std::filesystem::path, ShellLink> link_files;
  std::set<std::filesystem::path> directories;
  std::set<std::filesystem::path> other_files;  // present, but no link
  std::vector<std::string> writes;              // "write key\name", "delete key", "save", "remove"
  bool fail_executable_path = false;
  bool fail_read = false;
  bool fail_write = false;
  bool fail_delete = false;
  bool fail_save = false;
  bool fail_remove = false;

 private:
  ApiResult<std::optional<std::string>> read_string(std::string_view key, std::string_view name) override;
  ApiResult<void> write_string(std::string_view key, std::string_view name, std::string_view value) override;
  ApiResult<void> delete_tree(std::string_view key) override;
  ApiResult<std::filesystem::path> shortcut_path() override { return link_path; }
  PathKind query(const std::filesystem::path& path) override;
  ApiResult<ShellLink> load(const std::filesystem::path& path) override;
  ApiResult<void> save(const std::filesystem::path& path, const ShellLink& link) override;
  ApiResult<void> remove(const std::filesystem::path& path) override;
};

// "key\name" with ASCII letters lower-cased: the double's registry address.
std::string registry_address(std::string_view key, std::string_view name);

}  // namespace tessavorin::windows_api
