// The zone readings of the window's web view against the web view itself: WebKitGTK's
// JavaScriptCore, whose Intl reads the same system ICU. Every name of the embedded release is
// a zone exactly when the web view's Intl accepts it, and the offsets agree across the years.
#include <jsc/jsc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "record_check/web_view_zone.h"
#include "zone_rules/zone_table.h"

namespace tessavorin::record_check {
namespace {

std::vector<std::string> release_names() {
  std::vector<std::string> names;
  for (const auto& zone : zone_rules::table::zones) names.emplace_back(zone.id);
  for (const auto& link : zone_rules::table::links) names.emplace_back(link.name);
  return names;
}

// Evaluates a script in a fresh JavaScriptCore context and answers its value as JSON.
nlohmann::json evaluate(const std::string& script) {
  JSCContext* context = jsc_context_new();
  JSCValue* value = jsc_context_evaluate(context, script.c_str(), static_cast<gssize>(script.size()));
  char* text = jsc_value_to_string(value);
  auto parsed = nlohmann::json::parse(text);
  g_free(text);
  g_object_unref(value);
  g_object_unref(context);
  return parsed;
}

// Instants (epoch seconds) from 1970 to 2040, in winter and summer of both hemispheres.
const std::vector<std::int64_t> kInstants{0, 946'684'800, 962'668'800, 1'768'435'200, 1'784'073'600, 2'225'923'200};

TEST(WebViewZone, KnowsExactlyTheNamesTheWebViewAccepts) {
  const auto names = release_names();
  const auto accepted = evaluate("JSON.stringify(" + nlohmann::json(names).dump() +
                                 ".map((zone) => { try { new Intl.DateTimeFormat('en-US', { timeZone: zone }).format(0);"
                                 " return true; } catch { return false; } }))");
  ASSERT_EQ(accepted.size(), names.size());
  std::size_t refused = 0;
  for (std::size_t index = 0; index < names.size(); ++index) {
    EXPECT_EQ(WebViewZone::find(names[index]).has_value(), accepted[index].get<bool>()) << names[index];
    refused += accepted[index].get<bool>() ? 0 : 1;
  }
  // On Debian 12 at least America/Ciudad_Juarez is newer than the web view's release.
  EXPECT_GT(refused, 0u);
  EXPECT_TRUE(WebViewZone::find("ASIA/shanghai").has_value());
  EXPECT_FALSE(WebViewZone::find("Mars/Olympus_Mons").has_value());
}

TEST(WebViewZone, ReadsTheOffsetsTheWebViewReads) {
  std::vector<std::string> names;
  for (const auto& name : release_names()) {
    if (WebViewZone::find(name)) names.push_back(name);
  }
  const auto offsets = evaluate(
      "JSON.stringify(" + nlohmann::json(names).dump() + ".map((zone) => " + nlohmann::json(kInstants).dump() +
      ".map((seconds) => { const parts = Object.fromEntries(new Intl.DateTimeFormat('en-US', { timeZone: zone,"
      " hourCycle: 'h23', year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric',"
      " second: 'numeric' }).formatToParts(new Date(seconds * 1000)).map((part) => [part.type, part.value]));"
      " return (Date.UTC(+parts.year, parts.month - 1, +parts.day, +parts.hour, +parts.minute, +parts.second) -"
      " seconds * 1000) / 1000; })))");
  ASSERT_EQ(offsets.size(), names.size());
  for (std::size_t index = 0; index < names.size(); ++index) {
    const auto zone = WebViewZone::find(names[index]);
    for (std::size_t at = 0; at < kInstants.size(); ++at) {
      EXPECT_EQ(zone->offset_at(kInstants[at]), offsets[index][at].get<std::int32_t>()) << names[index] << " " << kInstants[at];
    }
  }
}

TEST(WebViewZone, FindsNoReadingInAGapAndTwoInAFold) {
  const auto paris = WebViewZone::find("Europe/Paris");
  ASSERT_TRUE(paris);
  // Local times counted as if they were UTC: 2026-03-29T02:30 and 2026-10-25T02:30.
  EXPECT_TRUE(paris->local_candidates(1'774'751'400).empty());
  EXPECT_EQ(paris->local_candidates(1'792'895'400), (std::vector<std::int64_t>{1'792'888'200, 1'792'891'800}));
  EXPECT_EQ(paris->local_candidates(1'773'135'000), (std::vector<std::int64_t>{1'773'131'400}));
  // A day whose midnight falls in a gap begins with the change: Santiago, 2026-09-06.
  const auto santiago = WebViewZone::find("America/Santiago");
  ASSERT_TRUE(santiago);
  EXPECT_EQ(santiago->start_of_local_day(20'702), 1'788'667'200);
}

}  // namespace
}  // namespace tessavorin::record_check
