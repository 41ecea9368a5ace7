// The resolved command permission table: which commands the page may call, from which
// window and from which origin. Built once at start; immutable and thread-safe afterwards.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessavorin::config {

// Where a call comes from: the page served from the embedded assets, or anything else.
enum class ExecutionContext { Local, Remote };

struct PermissionGrant {
  ExecutionContext context = ExecutionContext::Local;
  std::string window_pattern;  // a window label, or "*" for any
};

class PermissionTable {
 public:
  // Keys: own commands by bare name; the shell's as "plugin:<plugin>|<command>".
  explicit PermissionTable(std::map<std::string, std::vector<PermissionGrant>, std::less<>> grants);

  // True when some grant of `command` has the caller's context and matches its window label.
  bool allows(std::string_view command, std::string_view window_label, ExecutionContext context) const;

  std::size_t size() const { return grants_.size(); }
  const auto& entries() const { return grants_; }

 private:
  std::map<std::string, std::vector<PermissionGrant>, std::less<>> grants_;
};

// The program's own commands (the command table's), in ascending name order.
const std::vector<std::string>& own_command_names();

// "allow-<kebab-name>" / "deny-<kebab-name>" of an own command.
std::string allow_permission_name(std::string_view command);
std::string deny_permission_name(std::string_view command);

// The table resolved from the capabilities "main" and "windows-updater".
PermissionTable resolved_permission_table();

}  // namespace tessavorin::config
