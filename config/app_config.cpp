/*
 * Fills in the settings the program is built with and derives two strings from a configuration:
 * the Content-Security-Policy and the page's origin. The policy is kept as a list of directives
 * and joined only on request, so that the script hashes can be added for the entry document alone.
 * The functions keep no state of their own.
 */
#include "config/app_config.h"

#include "config/build_settings.h"

namespace tessavorin::config {

AppConfig built_in_config() {
  AppConfig config;
  config.identity = {"Tessavorin", "tessavorin", kVersion, "com.tessavorin.app", "tessavorin-native"};
  config.window.label = "main";
  config.window.entry_document = "index.html";
  config.window.title = "Tessavorin";
  config.window.width = 1280;
  config.window.height = 820;
  config.window.min_width = 360;
  config.window.min_height = 580;
  config.content_security_policy = {
      {"default-src", "'self'"},
      {"script-src", "'self'"},
      {"style-src", "'self' 'unsafe-inline'"},
      {"img-src", "'self' data: blob:"},
      {"font-src", "'self'"},
      // The command channel is a script message handler, not a network origin, so only the
      // local development sync service joins 'self' and HTTPS.
      {"connect-src", "'self' https: http://localhost:4317 http://127.0.0.1:4317"},
      {"object-src", "'none'"},
      {"base-uri", "'none'"},
      {"frame-src", "'none'"},
  };
  // resolved_permission_table() does not read this list, so a change to what is granted has to be
  // made there as well.
  config.capabilities = {"main", "windows-updater"};
  config.updater.endpoints = {std::string(kUpdaterEndpoint)};
  config.updater.pubkey = kUpdaterPubkey;
  config.updater.windows_install_mode = "passive";
  config.asset_scheme = "tessavorin";
  config.asset_host = "localhost";
  config.dev_server_url = kDevServer ? "http://127.0.0.1:1420" : "";
  return config;
}

std::string configured_csp(const AppConfig& config) {
  return entry_document_csp(config, {});
}

// Directives keep their listed order. With the one hash 'sha256-X' the script part becomes
// script-src 'self' 'sha256-X'. Hashes must bring their own quotes, as they are appended
// unchanged, and without a script-src directive they are dropped.
std::string entry_document_csp(const AppConfig& config, std::span<const std::string> script_hashes) {
  std::string policy;
  for (const CspDirective& directive : config.content_security_policy) {
    if (!policy.empty()) policy += "; ";
    policy += directive.name;
    policy += ' ';
    policy += directive.sources;
    if (directive.name == "script-src") {
      for (const std::string& hash : script_hashes) {
        policy += ' ';
        policy += hash;
      }
    }
  }
  return policy;
}

std::string page_origin(const AppConfig& config) {
  return config.asset_scheme + "://" + config.asset_host;
}

}  // namespace tessavorin::config
