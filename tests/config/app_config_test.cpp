/*
 * Pins the built-in configuration to literal values and follows it into what is derived from it.
 * Most tests take built_in_config() and compare its fields or the policy text made from it; the
 * last one builds the whole context, where configuration, permissions, embedded page and script
 * hashes meet. A deliberate change to a configured value therefore has to be repeated here.
 */
#include "config/app_config.h"

#include <gtest/gtest.h>

namespace tessavorin::config {
namespace {

TEST(AppConfig, IdentityAndWindow) {
  const AppConfig config = built_in_config();
  EXPECT_EQ(config.identity.product_name, "Tessavorin");
  EXPECT_EQ(config.identity.executable_name, "tessavorin");
  EXPECT_EQ(config.identity.version, "0.1.15");
  EXPECT_EQ(config.identity.identifier, "com.tessavorin.app");
  EXPECT_EQ(config.identity.package_name, "tessavorin-native");
  EXPECT_EQ(config.window.label, "main");
  EXPECT_EQ(config.window.title, "Tessavorin");
  EXPECT_EQ(config.window.width, 1280);
  EXPECT_EQ(config.window.height, 820);
  EXPECT_EQ(config.window.min_width, 360);
  EXPECT_EQ(config.window.min_height, 580);
  EXPECT_EQ(config.updater.windows_install_mode, "passive");
  ASSERT_EQ(config.updater.endpoints.size(), 1u);
  // Only the scheme and the end of the path are fixed; the host between them may change without
  // failing the test.
  EXPECT_TRUE(config.updater.endpoints[0].starts_with("https://"));
  EXPECT_TRUE(config.updater.endpoints[0].ends_with("/tessavorin/updates/windows.json"));
  EXPECT_EQ(config.updater.pubkey.size(), 152u);
  // The program trusts the system's certificates only.
  EXPECT_EQ(config.updater.ca_file, "");
}

TEST(AppConfig, PolicyHasNineDirectivesInOrder) {
  const AppConfig config = built_in_config();
  // Compared as one text, so the order, the "; " separators and the missing final semicolon all
  // count.
  EXPECT_EQ(configured_csp(config),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
            "font-src 'self'; connect-src 'self' https: http://localhost:4317 http://127.0.0.1:4317; "
            "object-src 'none'; base-uri 'none'; frame-src 'none'");
}

TEST(AppConfig, EntryDocumentPolicyAddsScriptHashesToScriptSrcOnly) {
  const AppConfig config = built_in_config();
  const std::vector<std::string> hashes = {"'sha256-AAA='", "'sha256-BBB='"};
  const std::string policy = entry_document_csp(config, hashes);
  EXPECT_NE(policy.find("; script-src 'self' 'sha256-AAA=' 'sha256-BBB='; style-src"), std::string::npos);
  // The search starts at style-src and runs to the end, so a hash in a later directive fails. The
  // line before has already shown that style-src is there.
  EXPECT_EQ(policy.find("sha256", policy.find("style-src")), std::string::npos);
}

TEST(AppConfig, ContextCarriesTheBuiltPageAndItsSortedScriptHashes) {
  const AppContext context = build_app_context();
  EXPECT_EQ(context.permissions.size(), 119u);
  EXPECT_TRUE(context.assets.contains("/index.html"));
  ASSERT_FALSE(context.script_hashes.empty());
  for (std::size_t i = 0; i < context.script_hashes.size(); ++i) {
    const std::string& hash = context.script_hashes[i];
    EXPECT_TRUE(hash.starts_with("'sha256-") && hash.ends_with("='")) << hash;
    // 53 = two quotes + 7 for "sha256-" + 44 for the Base64 form of a 32-byte digest, which ends
    // in one "=".
    EXPECT_EQ(hash.size(), 53u) << hash;
    if (i > 0) {
      // Strictly less, so a hash listed twice fails as well as a wrong order.
      EXPECT_LT(context.script_hashes[i - 1], hash);
    }
  }
  EXPECT_EQ(page_origin(context.config), "tessavorin://localhost");
}

}  // namespace
}  // namespace tessavorin::config
