// The program's configuration, fixed at build time: identity, the window, the page's
// Content-Security-Policy, the updater's settings, the command permissions and the embedded
// page. Built once per process by build_app_context(); immutable and shareable afterwards.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/asset_table.h"
#include "config/permissions.h"

namespace tessavorin::config {

struct Identity {
  std::string product_name;     // "Tessavorin"
  std::string executable_name;  // "tessavorin"
  std::string version;          // "0.1.15"
  std::string identifier;       // "com.tessavorin.app"
  std::string package_name;     // "tessavorin-native"
};

struct WindowConfig {
  std::string label;            // "main"
  std::string entry_document;   // "index.html"
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool resizable = true;
  bool zoom_hotkeys = false;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string pubkey;           // Base64 of the minisign public-key file
  std::string windows_install_mode;  // "passive"
  // Certificates trusted for the update endpoints instead of the system's store. Empty in the
  // program; only a test's own configuration names its loopback server's certificate.
  std::string ca_file;
};

struct CspDirective {
  std::string name;
  std::string sources;
};

struct AppConfig {
  Identity identity;
  WindowConfig window;
  std::vector<CspDirective> content_security_policy;
  std::vector<std::string> capabilities;  // "main", "windows-updater"
  UpdaterConfig updater;
  // The origin of the embedded page and, in development builds, of the development server.
  std::string asset_scheme;     // "tessavorin"
  std::string asset_host;       // "localhost"
  std::string dev_server_url;   // empty unless this is a development build
};

struct AppContext {
  AppConfig config;
  PermissionTable permissions;
  AssetTable assets;
  std::vector<std::string> script_hashes;
};

// The configured policy: its directives joined by "; ".
std::string configured_csp(const AppConfig& config);

// The policy sent with the entry document: the script hashes appended to script-src.
std::string entry_document_csp(const AppConfig& config, std::span<const std::string> script_hashes);

// The page's origin, "tessavorin://localhost".
std::string page_origin(const AppConfig& config);

AppConfig built_in_config();

// Does not fail with the built-in data.
AppContext build_app_context();

}  // namespace tessavorin::config
