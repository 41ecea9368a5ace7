/*
 * Checks how a requested path becomes a response, first on a small hand-made table and then on the
 * assets built into the program. The table looks up the path, decompresses the stored Brotli
 * stream and adds a media type; a path it does not know gets /index.html instead, so that the page
 * can handle its own routes.
 */
#include "config/asset_table.h"

#include <gtest/gtest.h>


#include "config/embedded_assets.h"

namespace tessavorin::config {
namespace {

// "hi" and "<p>x</p>" as Brotli streams (quality 11, produced by the brotli CLI).
const unsigned char kHi[] = {0x8f, 0x00, 0x80, 0x68, 0x69, 0x03};
const unsigned char kIndex[] = {0x8f, 0x03, 0x80, 0x3c, 0x70, 0x3e, 0x78, 0x3c, 0x2f, 0x70, 0x3e, 0x03};
// The first four bytes of kIndex, so the stream stops before its end.
const unsigned char kBroken[] = {0x8f, 0x03, 0x80, 0x3c};

// Kept in ascending path order, as the last test requires of the embedded assets. The
// damaged-stream test also relies on /index.html not being among the first two.
const EmbeddedAsset kAssets[] = {
    {"/assets/app-12345678.js", kHi, sizeof(kHi)},
    {"/broken.css", kBroken, sizeof(kBroken)},
    {"/index.html", kIndex, sizeof(kIndex)},
    {"/sw.js", kHi, sizeof(kHi)},
};

TEST(AssetTable, ServesKnownPathsWithTheirMediaType) {
  AssetTable table(kAssets);
  auto script = table.serve("/sw.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->body, "hi");
  EXPECT_EQ(script->media_type, "text/javascript");
  EXPECT_FALSE(script->is_entry_document);
  // The query and the fragment are cut off before the lookup, and the response names the bare
  // path.
  auto hashed = table.serve("/assets/app-12345678.js?v=1#x");
  ASSERT_TRUE(hashed);
  EXPECT_EQ(hashed->path, "/assets/app-12345678.js");
}

TEST(AssetTable, UnknownPathsAnswerTheEntryDocument) {
  AssetTable table(kAssets);
  // Lookup is exact: a shortened name, a directory or another letter case counts as unknown.
  for (const char* path : {"/", "", "/settings", "/calendar/month", "/index.htm", "/assets/", "/SW.JS"}) {
    auto response = table.serve(path);
    ASSERT_TRUE(response) << path;
    EXPECT_TRUE(response->is_entry_document) << path;
    EXPECT_EQ(response->body, "<p>x</p>") << path;
    EXPECT_EQ(response->media_type, "text/html") << path;
  }
}

TEST(AssetTable, DamagedStreamIsNoAnswer) {
  AssetTable table(kAssets);
  // A known path whose stream cannot be decompressed gives no answer; it does not fall back to the
  // entry document.
  EXPECT_FALSE(table.serve("/broken.css"));
  // The first two entries leave out /index.html, so an unknown path has nothing to fall back to.
  AssetTable without_entry(std::span<const EmbeddedAsset>(kAssets).first(2));
  EXPECT_FALSE(without_entry.serve("/missing"));
}

TEST(AssetTable, MediaTypesFollowTheExtension) {
  // The last case has its dot in a directory name, which must not be taken for an extension.
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html"},        {"/a/b-1.js", "text/javascript"},  {"/x.css", "text/css"},
      {"/tessavorin.svg", "image/svg+xml"}, {"/data/m.json", "application/json"},
      {"/THIRD_PARTY_NOTICES.txt", "text/plain"}, {"/noext", "application/octet-stream"},
      {"/dir.js/file", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(media_type_for_path(path), type) << path;
}

TEST(EmbeddedAssets, TheBuiltPageIsEmbeddedInPathOrder) {
  auto assets = embedded_assets();
  ASSERT_FALSE(assets.empty());
  AssetTable table(assets);
  EXPECT_TRUE(table.contains("/index.html"));
  EXPECT_TRUE(table.contains("/tessavorin.svg"));
  auto notices = table.serve("/THIRD_PARTY_NOTICES.txt");
  ASSERT_TRUE(notices);
  // An unknown path would be answered too, so this flag is what shows that the notices were really
  // found.
  EXPECT_FALSE(notices->is_entry_document);
  EXPECT_NE(notices->body.find("react "), std::string::npos) << "the page's packages are listed with their licences";
  for (std::size_t i = 1; i < assets.size(); ++i) EXPECT_LT(assets[i - 1].path, assets[i].path);
  auto entry = table.serve("/settings");
  ASSERT_TRUE(entry);
  EXPECT_NE(entry->body.find("<div id=\"root\">"), std::string::npos);
  EXPECT_EQ(entry->body.find("<script>"), std::string::npos) << "the entry document holds no inline script";
}

}  // namespace
}  // namespace tessavorin::config
