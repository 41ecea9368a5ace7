/*
 * Assembles the context from the fixed configuration, the permission table and the embedded page,
 * copying each script hash into an owned string.
 */
#include "config/app_config.h"

namespace tessavorin::config {

AppContext build_app_context() {
  AppConfig config = built_in_config();
  std::vector<std::string> hashes;
  for (std::string_view hash : embedded_script_hashes()) hashes.emplace_back(hash);
  return AppContext{std::move(config), resolved_permission_table(), AssetTable(embedded_assets()),
                    std::move(hashes)};
}

}  // namespace tessavorin::config
