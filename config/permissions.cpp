/*
 * Decides whether a window may call a command by looking it up in a table of grants. The table is
 * filled from two sources: the program's own commands, each with the window it names, and a fixed
 * list of plugin commands for the window main. A command without an entry is refused. The grants
 * made here are all for the local context, so this table refuses every remote call. Own command
 * names also serve to form a sorted list and permission names.
 */
#include "config/permissions.h"

#include <algorithm>
#include <utility>

#include "command_table/native_command.h"

namespace tessavorin::config {

namespace {

// The views point at string literals, so they stay valid for the whole run.
struct PluginCommands {
  std::string_view plugin;
  std::vector<std::string_view> commands;
};

// The shell's built-in commands granted by the capabilities "main" (the built-in plugins'
// default sets, dialogs and file access) and "windows-updater" (the updater).
const std::vector<PluginCommands>& granted_plugin_commands() {
  // A plugin command that is not listed gets no entry and is refused: fs has no remove here, so
  // plugin:fs|remove is not allowed.
  static const std::vector<PluginCommands> table = {
      {"app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
               "shell_version", "supports_multiple_windows", "version"}},
      {"dialog", {"message", "open", "save"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"fs", {"open", "read_file", "write", "write_file"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
                "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
                "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
                "set_text", "text"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
                "resolve_directory"}},
      {"resources", {"close"}},
      {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
                "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
                "set_visible"}},
      {"updater", {"check", "download", "download_and_install", "install"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window", {"activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
                  "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
                  "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
                  "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point",
                  "outer_position", "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme",
                  "title"}},
  };
  return table;
}

std::string kebab_case(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '_') c = '-';
  }
  return out;
}

}  // namespace

PermissionTable::PermissionTable(std::map<std::string, std::vector<PermissionGrant>, std::less<>> grants)
    : grants_(std::move(grants)) {}

bool PermissionTable::allows(std::string_view command, std::string_view window_label,
                             ExecutionContext context) const {
  // The map's std::less<> comparator lets it be searched with a string_view, without building a
  // string first.
  const auto it = grants_.find(command);
  if (it == grants_.end()) return false;
  for (const PermissionGrant& grant : it->second) {
    // The star means any label only when it is the whole pattern; main* would match just a window
    // labelled main*. The context must match even when the pattern is a star.
    if (grant.context == context && (grant.window_pattern == "*" || grant.window_pattern == window_label)) {
      return true;
    }
  }
  return false;
}

const std::vector<std::string>& own_command_names() {
  // Built on the first call, which C++ makes thread-safe for a local static; later calls return
  // the same list.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> sorted;
    for (const auto& entry : command_table::native_commands()) sorted.emplace_back(entry.name);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }();
  return names;
}

// For example, storage_load gives allow-storage-load.
std::string allow_permission_name(std::string_view command) { return "allow-" + kebab_case(command); }
std::string deny_permission_name(std::string_view command) { return "deny-" + kebab_case(command); }

PermissionTable resolved_permission_table() {
  // This must equal the window label set in built_in_config(), or that window's plugin calls are
  // refused.
  const PermissionGrant main_window{ExecutionContext::Local, "main"};
  std::map<std::string, std::vector<PermissionGrant>, std::less<>> grants;
  for (const auto& entry : command_table::native_commands()) {
    // Assignment replaces an earlier entry, so a name listed twice would keep only its last grant.
    grants[std::string(entry.name)] = {{ExecutionContext::Local, std::string(entry.granted_window)}};
  }
  for (const PluginCommands& plugin : granted_plugin_commands()) {
    for (std::string_view command : plugin.commands) {
      // The command read_file of fs gets the key plugin:fs|read_file. allows() compares whole
      // keys, so callers must spell them in exactly this form.
      grants["plugin:" + std::string(plugin.plugin) + "|" + std::string(command)] = {main_window};
    }
  }
  return PermissionTable(std::move(grants));
}

}  // namespace tessavorin::config
