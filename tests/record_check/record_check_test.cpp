// What the shared corpus cannot hold: values only code can build, and zones the page judges
// by the platform it runs on.
#include <gtest/gtest.h>

#include "json/parse.h"
#include "record_check/record_check.h"

namespace tessavorin::record_check {
namespace {

nlohmann::json timed_event() {
  return nlohmann::json::parse(R"({"schemaVersion":2,"id":"3f1c2a4e-8b7d-4c6e-9a5b-1d2e3f4a5b6c","kind":"event","title":"t",
    "body":"","status":"active","priority":"normal","tags":[],"links":[],
    "schedule":{"kind":"timed","start":"2026-03-10T09:00:00Z","end":"2026-03-10T10:00:00Z","timeZone":"UTC"},
    "recurrence":null,"location":"","google":{"enabled":false,"includeBody":false,"includeLocation":false},
    "reminderMinutes":null,"reminderChannel":"local","deletedAt":null,"createdAt":"2026-03-01T08:00:00Z",
    "updatedAt":"2026-03-01T08:00:00Z","experience":{"reminders":null,"related":[],"seriesId":null,"planning":null,
    "travel":null,"lunar":null,"attachments":[]}})");
}

nlohmann::json elapsed_rule(const std::string& start_local, const std::string& until) {
  return {{"id", "00000000-0000-4000-8000-000000000200"}, {"generation", 1}, {"kind", "scheduled"},
          {"startLocal", start_local}, {"timeZone", "UTC"}, {"frequency", "elapsed"}, {"interval", 10080},
          {"end", {{"kind", "until"}, {"date", until}}}, {"ambiguousTime", "earlier"}, {"nonexistentTime", "skip"}};
}

RecordRefusal refusal_of(const nlohmann::json& record) {
  const auto outcome = check_record(record);
  return outcome ? RecordRefusal{} : outcome.error();
}

TEST(RecordCheck, AValidRecordPasses) { EXPECT_TRUE(check_record(timed_event()).has_value()); }

TEST(RecordCheck, NumbersCountByValueWhateverTheirKind) {
  for (const char* minutes : {"30", "30.0", "3e1", "-0"}) {
    auto record = timed_event();
    record["experience"] = nullptr;
    record["schemaVersion"] = 1;
    record.erase("experience");
    record["reminderMinutes"] = *json::parse_json(minutes, 1);
    EXPECT_TRUE(check_record(record).has_value()) << minutes;
  }
  auto record = timed_event();
  record["experience"]["attachments"] = {{{"sha256", std::string(64, 'a')}, {"id", "00000000-0000-4000-8000-000000000001"},
                                          {"name", "a"}, {"mime", "image/png"}, {"bytes", 1e300}}};
  EXPECT_EQ(refusal_of(record), (RecordRefusal{"INVALID_INPUT", "experience.attachments.0.bytes"}));
  record["experience"]["attachments"][0]["bytes"] = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(refusal_of(record), (RecordRefusal{"INVALID_INPUT", "experience.attachments.0.bytes"}));
}

// The window's web view reads zones from the system's ICU (72.1 with the 2022e release on
// Debian 12); a record the page there would refuse is refused though the embedded release
// (2026d) accepts it, or the window's pull would stop at it.
TEST(RecordCheck, ZonesTheWebViewDoesNotKnowAreRefused) {
  for (const char* zone : {"America/Ciudad_Juarez", "America/Coyhaique"}) {
    auto record = timed_event();
    record["schedule"]["timeZone"] = zone;
    EXPECT_EQ(refusal_of(record), (RecordRefusal{"INVALID_TIME_ZONE", "schedule.timeZone"})) << zone;
  }
  auto record = timed_event();
  record["schedule"]["timeZone"] = "america/mexico_city";
  EXPECT_TRUE(check_record(record).has_value());
}

TEST(RecordCheck, ASeriesEndIsJudgedByTheLaterFirstDateOfEitherReading) {
  // 2026-07-01T05:30Z is 30 June, 23:30 in Mexico City by 2026d (no saving since 2022) and
  // 1 July, 00:30 by the web view's release.
  auto record = timed_event();
  record["schedule"] = {{"kind", "timed"}, {"start", "2026-07-01T05:30:00Z"}, {"end", "2026-07-01T06:30:00Z"},
                        {"timeZone", "America/Mexico_City"}};
  record["recurrence"] = {{"frequency", "weekly"}, {"interval", 1}, {"count", nullptr}, {"until", "2026-06-30"}};
  EXPECT_EQ(refusal_of(record), (RecordRefusal{"INVALID_RECURRENCE", "recurrence.until"}));
  record["recurrence"]["until"] = "2026-07-01";
  EXPECT_TRUE(check_record(record).has_value());
}

TEST(RecordCheck, ElapsedFiringsAreCountedByEitherReading) {
  // 24 April 2026 lasts 23 hours in Cairo by 2026d (saving again since 2023) and 24 by the web
  // view's release: from 17:30 the day before to the end of that day, every 5 minutes, is 354
  // firings by one and 366 by the other.
  auto rule = elapsed_rule("2026-04-23T17:30", "2026-04-24");
  rule["timeZone"] = "Africa/Cairo";
  rule["interval"] = 5;
  auto record = timed_event();
  record["experience"]["reminders"] = {{"channel", "local"}, {"rules", {rule}}};
  EXPECT_EQ(refusal_of(record), (RecordRefusal{"INVALID_INPUT", "experience.reminders.rules.0.end"}));
  record["experience"]["reminders"]["rules"][0]["startLocal"] = "2026-04-23T17:35";
  EXPECT_TRUE(check_record(record).has_value());
}

TEST(RecordCheck, TextThatIsNoUtf8IsNoUserText) {
  auto record = timed_event();
  record["title"] = std::string("\xff");
  EXPECT_EQ(refusal_of(record), (RecordRefusal{"INVALID_INPUT", "title"}));
}

}  // namespace
}  // namespace tessavorin::record_check
