// What the shared corpus cannot hold: values only code can build, and the ends of the calendar.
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

TEST(RecordCheck, AnElapsedRuleEndingOnTheLastDayOf9999IsRefused) {
  // Its end would be the first instant of a day that cannot be written.
  auto record = timed_event();
  record["experience"]["reminders"] = {{"channel", "local"}, {"rules", {elapsed_rule("9999-12-30T00:00", "9999-12-31")}}};
  EXPECT_EQ(refusal_of(record), (RecordRefusal{"INVALID_INPUT", "experience.reminders.rules.0.end"}));
  record["experience"]["reminders"]["rules"][0] = elapsed_rule("9999-12-30T00:00", "9999-12-30");
  EXPECT_TRUE(check_record(record).has_value());
}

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

TEST(RecordCheck, TextThatIsNoUtf8IsNoUserText) {
  auto record = timed_event();
  record["title"] = std::string("\xff");
  EXPECT_EQ(refusal_of(record), (RecordRefusal{"INVALID_INPUT", "title"}));
}

}  // namespace
}  // namespace tessavorin::record_check
