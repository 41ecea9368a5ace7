/*
 * Prepares a page and its data for window tests. One function merges two sets of page files into
 * one map, the second set under /modules; the other relies on a page served that way to save
 * records by script. It leaves for the module page and then returns to the address it started
 * from, so the window must already show the built page.
 */
#include "built_page_flow.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <utility>

#include "window_flow.h"

namespace tessavorin::shell::testing {

std::map<std::string, std::string> built_page_with_modules(const std::filesystem::path& built,
                                                           const std::filesystem::path& modules) {
  std::map<std::string, std::string> files = page_files(built);
  for (auto& [path, bytes] : page_files(modules)) {
    if (path == "/index.html") {
      const std::string script = "src=\"/harness.js\"";
      const std::string::size_type at = bytes.find(script);
      if (at != std::string::npos) bytes.replace(at, script.size(), "src=\"/modules/harness.js\"");
    }
    files["/modules" + path] = std::move(bytes);
  }
  return files;
}

void store_through_repository(WebViewHarness& harness, const std::string& records) {
  const std::string page = webkit_web_view_get_uri(harness.shell().web_view());
  harness.navigate(page + "modules/index.html");
  ASSERT_EQ(harness.evaluate(kNativeHarnessReady), "true");
  // The text in records is put between parentheses and called, so it must be a function
  // expression.
  ASSERT_EQ(harness.evaluate(R"(
    const { store, bridge, time } = window.harness;
    const repo = new store.WorkspaceRepository(bridge.workspaceDriver, { workspaceId: 'guest' });
    await repo.initialize(null);
    const zone = store.defaultPreferences().timeZone;
    const made = ()" + records +
                             R"()();
    const list = Array.isArray(made) ? made : [made];
    let saved = null;
    for (const record of list) saved = await repo.save(record);
    return saved.records.length >= list.length;
  )"),
            "true");
  // A failed assertion above returns before this, leaving the window on the module page.
  harness.navigate(page);
}

}  // namespace tessavorin::shell::testing
