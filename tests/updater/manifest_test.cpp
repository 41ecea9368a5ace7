#include "updater/manifest.h"

#include <gtest/gtest.h>

#include "test_signer.h"

namespace tessavorin::updater {
namespace {

constexpr std::string_view kPlatform = "linux-x86_64";
const std::string kSignatureText = "untrusted comment: x\nRUQ=\ntrusted comment: y\nAAAA\n";

nlohmann::json manifest_json() {
  return {{"version", "0.2.0"},
          {"notes", "修复了提醒"},
          {"pub_date", "2026-01-01T00:00:00Z"},
          {"platforms",
           {{"linux-x86_64", {{"url", "https://updates.example.com/tessavorin-0.2.0.run"},
                              {"signature", test_support::base64(kSignatureText)}}},
            {"windows-x86_64", {{"url", "https://updates.example.com/setup.exe"}, {"signature", "AAAA"}}}}}};
}

base::Expected<Release, Error> release_of(const std::string& text) {
  auto manifest = read_manifest(text);
  if (!manifest) return base::unexpected(manifest.error());
  return release_for(*manifest, kPlatform);
}

TEST(UpdaterManifest, ReadsThisPlatformsRelease) {
  const auto release = release_of(manifest_json().dump());
  ASSERT_TRUE(release) << release.error().message;
  EXPECT_EQ(release->version.text(), "0.2.0");
  EXPECT_EQ(release->notes, "修复了提醒");
  EXPECT_EQ(release->pub_date, "2026-01-01T00:00:00Z");
  EXPECT_EQ(release->url, "https://updates.example.com/tessavorin-0.2.0.run");
  EXPECT_EQ(release->signature, kSignatureText);

  auto bare = manifest_json();
  bare.erase("notes");
  bare.erase("pub_date");
  const auto minimal = release_of(bare.dump());
  ASSERT_TRUE(minimal);
  EXPECT_EQ(minimal->notes, "");
  EXPECT_FALSE(minimal->pub_date);
}

TEST(UpdaterManifest, RefusesAnEntryWithoutUrlOrSignature) {
  for (const char* member : {"url", "signature"}) {
    auto manifest = manifest_json();
    manifest["platforms"]["linux-x86_64"].erase(member);
    const auto release = release_of(manifest.dump());
    ASSERT_FALSE(release) << member;
    EXPECT_EQ(release.error().kind, ErrorKind::BadManifest) << member;

    manifest["platforms"]["linux-x86_64"][member] = "";
    EXPECT_FALSE(release_of(manifest.dump())) << member;
    manifest["platforms"]["linux-x86_64"][member] = 7;
    EXPECT_FALSE(release_of(manifest.dump())) << member;
  }
}

TEST(UpdaterManifest, RefusesAnInstallerAddressThatIsNotHttps) {
  auto manifest = manifest_json();
  manifest["platforms"]["linux-x86_64"]["url"] = "http://updates.example.com/tessavorin-0.2.0.run";
  const auto release = release_of(manifest.dump());
  ASSERT_FALSE(release);
  EXPECT_EQ(release.error().kind, ErrorKind::InsecureUrl);
}

TEST(UpdaterManifest, RefusesWhatIsNotAManifest) {
  auto no_entry = manifest_json();
  no_entry["platforms"].erase("linux-x86_64");
  auto bad_version = manifest_json();
  bad_version["version"] = "0.2";
  auto no_version = manifest_json();
  no_version.erase("version");
  auto bad_notes = manifest_json();
  bad_notes["notes"] = nlohmann::json::array();
  auto no_platforms = manifest_json();
  no_platforms.erase("platforms");
  auto bad_signature = manifest_json();
  bad_signature["platforms"]["linux-x86_64"]["signature"] = "not base64";
  const std::string duplicate = R"({"version":"0.2.0","version":"0.3.0","platforms":{}})";
  for (const std::string& text : {no_entry.dump(), bad_version.dump(), no_version.dump(), bad_notes.dump(),
                                  no_platforms.dump(), bad_signature.dump(), duplicate, std::string("[]"),
                                  std::string("{"), std::string(kMaxManifestBytes + 1, ' ')}) {
    EXPECT_FALSE(release_of(text)) << text.substr(0, 80);
  }
}

}  // namespace
}  // namespace tessavorin::updater
