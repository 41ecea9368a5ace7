// Zone names compared by the embedded release inside the real window: its JavaScriptCore keeps
// names such as "PRC" as written, where the tests' V8 canonicalises them, so the comparison must
// not depend on the engine.
#include <gtest/gtest.h>

#include <filesystem>

#include "window_flow.h"

namespace tessavorin::shell::testing {
namespace {

namespace fs = std::filesystem;

class ZoneIdentityFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_ = std::make_unique<WebViewHarness>(page_files(TESSAVORIN_ZONE_HARNESS_PAGE));
    harness_->open();
    ASSERT_EQ(harness_->evaluate("for (let i = 0; i < 100 && !window.harness; i++) await new Promise((r) => "
                                 "setTimeout(r, 20)); return !!window.harness"),
              "true");
  }

  std::unique_ptr<WebViewHarness> harness_;
};

TEST_F(ZoneIdentityFlow, NamesOfOneZoneAreEqualWhateverTheEngineCallsThem) {
  EXPECT_EQ(harness_->evaluate(R"(
    const { sameZone } = window.harness.time;
    return [['PRC', 'Asia/Shanghai'], ['Asia/Chongqing', 'PRC'], ['UTC', 'Etc/UTC'], ['US/Eastern', 'America/New_York'],
      ['Asia/Shanghai', 'Asia/Hong_Kong'], ['UTC', 'Etc/GMT']].map(([a, b]) => sameZone(a, b));
  )"),
            "[true,true,true,true,false,false]");
}

TEST_F(ZoneIdentityFlow, ExceptionsNameTheSeriesZoneUnderAnyOfItsNames) {
  EXPECT_EQ(harness_->evaluate(R"(
    const { validateOriginalStart } = window.harness.record;
    const series = { kind: 'timed', start: '2026-03-02T01:00:00Z', end: '2026-03-02T02:00:00Z', timeZone: 'PRC' };
    const outcome = (zone) => {
      try {
        return validateOriginalStart({ kind: 'instant', instant: '2026-03-09T01:00:00Z', timeZone: zone }, series).timeZone;
      } catch (error) {
        return `${error.code} ${error.field}`;
      }
    };
    return ['Asia/Chongqing', 'Asia/Shanghai', 'PRC', 'Asia/Hong_Kong'].map(outcome);
  )"),
            R"(["PRC","PRC","PRC","INVALID_RECURRENCE originalStart.timeZone"])");
}

}  // namespace
}  // namespace tessavorin::shell::testing
