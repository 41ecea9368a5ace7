/*
 * Answers registry, link and file-probe calls from plain maps and sets that tests fill in
 * directly. Failure switches are tested before any state changes, and a change is logged in
 * `writes` after it is made, so failed calls add nothing to the log. Registry values live in one
 * flat map by address, so a key has no entry of its own.
 */
#include "windows_api/memory_identity.h"

#include <cctype>

namespace tessavorin::windows_api {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::string registry_address(std::string_view key, std::string_view name) {
  return lower(key) + "\\" + lower(name);
}

ApiResult<std::string> MemoryIdentityPlatform::executable_path() {
  if (fail_executable_path) return api_failure();
  return executable;
}

FileProbe MemoryIdentityPlatform::probe_file(std::string_view path) {
  // A path listed in both sets answers Unknown. Paths are compared exactly, letter case included.
  if (unknown_files.contains(std::string(path))) return FileProbe::Unknown;
  return existing_files.contains(std::string(path)) ? FileProbe::Exists : FileProbe::NoSuchFile;
}

ApiResult<std::optional<std::string>> MemoryIdentityPlatform::read_string(std::string_view key, std::string_view name) {
  const std::string address = registry_address(key, name);
  if (fail_read || non_text_values.contains(address)) return api_failure();
  const auto found = values.find(address);
  // A missing value is a success holding an empty optional, distinct from the failure above.
  if (found == values.end()) return std::optional<std::string>();
  return std::optional<std::string>(found->second);
}

ApiResult<void> MemoryIdentityPlatform::write_string(std::string_view key, std::string_view name,
                                                     std::string_view value) {
  if (fail_write) return api_failure();
  values[registry_address(key, name)] = std::string(value);
  writes.push_back("write " + registry_address(key, name));
  return {};
}

ApiResult<void> MemoryIdentityPlatform::delete_tree(std::string_view key) {
  if (fail_delete) return api_failure();
  // The closing backslash keeps sibling keys out: for `Software\App` the prefix takes
  // `software\app\sub\name` and the default value at `software\app\`, but not
  // `software\apple\name`.
  const std::string prefix = lower(key) + "\\";
  std::erase_if(values, [&](const auto& entry) { return entry.first.starts_with(prefix); });
  writes.push_back("delete " + lower(key));
  return {};
}

PathKind MemoryIdentityPlatform::query(const std::filesystem::path& path) {
  if (directories.contains(path)) return PathKind::Directory;
  if (link_files.contains(path) || other_files.contains(path)) return PathKind::File;
  return PathKind::Missing;
}

ApiResult<ShellLink> MemoryIdentityPlatform::load(const std::filesystem::path& path) {
  const auto found = link_files.find(path);
  if (found == link_files.end()) return api_failure();
  return found->second;
}

ApiResult<void> MemoryIdentityPlatform::save(const std::filesystem::path& path, const ShellLink& link) {
  if (fail_save || directories.contains(path)) return api_failure();
  // The path turns from a plain file into a link: query answers File either way, but load needs
  // the entry in link_files.
  other_files.erase(path);
  link_files[path] = link;
  writes.push_back("save");
  return {};
}

ApiResult<void> MemoryIdentityPlatform::remove(const std::filesystem::path& path) {
  if (fail_remove || directories.contains(path)) return api_failure();
  // Erasing an absent path does nothing, so removing a link that is not there succeeds and is
  // logged.
  link_files.erase(path);
  other_files.erase(path);
  writes.push_back("remove");
  return {};
}

}  // namespace tessavorin::windows_api
