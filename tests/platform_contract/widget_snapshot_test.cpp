// The widget snapshot through the gate: reading in both forms, the normalized value, and every
// validation rule at its boundary, each as one change to the valid snapshot of the fixtures.
#include <chrono>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "json_fixture.h"
#include "platform_contract/platform_request_gate.h"

namespace tessavorin::platform_contract {
namespace {

using nlohmann::json;

// The fixture is read anew on each call and returned by value, so a test can change its copy
// without touching another test's.
json valid_snapshot() { return testing::read_json_fixture("platform-widget-snapshot.json"); }

PlatformResult<json> publish(json snapshot) { return parse_platform_request("widget_publish", std::move(snapshot), 0); }

// Keeps only whether the gate accepted the snapshot and drops the error. A refusal therefore
// proves the intended rule only when the snapshot passes without the change, which is why cases
// start from a valid one and alter as little as they can.
bool passes(json snapshot) { return publish(std::move(snapshot)).has_value(); }

// The unit may take several bytes: sixty copies of a three-byte character give 180 bytes but 60
// code points. That is how the label tests tell the two ways of counting apart.
std::string repeat(const std::string& unit, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += unit;
  return text;
}

// Reads year, month and day from fixed positions, so `start` must be a full YYYY-MM-DD. For
// example, 2028-02-27 plus 3 days gives 2028-03-01, because 2028 has a 29 February.
std::string date_after(const std::string& start, int days) {
  const std::chrono::year_month_day first{std::chrono::year{std::stoi(start.substr(0, 4))},
                                          std::chrono::month{static_cast<unsigned>(std::stoi(start.substr(5, 2)))},
                                          std::chrono::day{static_cast<unsigned>(std::stoi(start.substr(8, 2)))}};
  // year_month_day has no addition of days, so the sum goes through sys_days, a plain day count,
  // and the conversion back settles month lengths and leap years.
  const std::chrono::year_month_day date{std::chrono::sys_days{first} + std::chrono::days{days}};
  char text[32];
  // The zero padding matters: the gate refuses a date such as 2026-1-01.
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return text;
}

// The snapshot covering `count` days from `start`, one day entry per date, none listing items.
json with_days(json snapshot, const std::string& start, int count) {
  // Copied before the list is replaced below, so each entry keeps the fixture's labels, count and
  // other members.
  const json model = snapshot["days"][0];
  snapshot["coverageStart"] = start;
  // The end is exclusive: three days from 2028-02-27 are the 27th, 28th and 29th, and coverageEnd
  // is 2028-03-01.
  snapshot["coverageEnd"] = date_after(start, count);
  snapshot["days"] = json::array();
  for (int i = 0; i < count; ++i) {
    json day = model;
    day["date"] = date_after(start, i);
    day["items"] = json::array();
    snapshot["days"].push_back(day);
  }
  return snapshot;
}

// Works on its own copy, so the caller's snapshot stays as it was. Assigning through the pointer
// also creates a member that does not exist yet, which is how the tests add unknown ones such as
// /extra.
json with(json snapshot, const std::string& pointer, json value) {
  snapshot[json::json_pointer(pointer)] = std::move(value);
  return snapshot;
}

// `parent` is a JSON pointer to the object that loses the member; an empty pointer means the
// snapshot itself. Erasing a name that is not there changes nothing, so a misspelt one would leave
// the snapshot valid.
json without(json snapshot, const std::string& parent, const std::string& member) {
  snapshot[json::json_pointer(parent)].erase(member);
  return snapshot;
}

// One change to a snapshot, and whether the gate accepts the snapshot so changed.
struct Change {
  // JSON pointer from the root of the snapshot, with array positions as numbers, as in
  // /items/0/end.
  const char* pointer;
  json value;
  bool accepted;
};

// Applies each change to the original snapshot, so changes never add up and their order does not
// matter. A rule that needs two members changed together has to nest with() calls instead. A wrong
// verdict is reported with its pointer and value, and the remaining changes still run.
void expect_verdicts(const json& snapshot, std::initializer_list<Change> changes) {
  for (const Change& c : changes) {
    EXPECT_EQ(passes(with(snapshot, c.pointer, c.value)), c.accepted) << c.pointer << " " << c.value;
  }
}

TEST(WidgetSnapshot, MinimalSnapshotNormalizesToItself) {
  const json snapshot = valid_snapshot();
  const auto normalized = publish(snapshot);
  ASSERT_TRUE(normalized);
  // Compares the written text because json equality treats 1 and 1.0 as equal, while dump() shows
  // a change of number kind.
  EXPECT_EQ(normalized->dump(), snapshot.dump());
}

TEST(WidgetSnapshot, ArrayFormsAtEveryLevelComeOutAsObjects) {
  const json snapshot = valid_snapshot();
  // Builds the array form of an object, its values in the order of `names`. at() throws on a
  // missing name, so the fixture must hold every member listed.
  const auto values_of = [](const json& object, std::initializer_list<const char*> names) {
    json array = json::array();
    for (const char* name : names) array.push_back(object.at(name));
    return array;
  };
  // An array carries no names, so the order here is the format itself: two names swapped would put
  // each value under the other's member. The same holds for the month, item, day and snapshot
  // lists below.
  json labels = values_of(snapshot["labels"], {"today", "tomorrow", "allDay", "empty", "emptyToday", "signedOut",
                                               "refresh", "create", "separator", "weekdays"});
  json month = values_of(snapshot["months"][0], {"month", "label"});
  json item = values_of(snapshot["items"][0], {"key", "recordId", "title", "tone", "date", "lastDate", "start", "end",
                                               "allDay", "time", "range", "dateLabel"});
  json day = values_of(snapshot["days"][0], {"date", "label", "weekday", "month", "caption", "captionTone", "detail",
                                             "count", "countLabel", "a11y", "items"});
  // These twelve plain values come first, then labels, months, items, days and upcoming, which
  // makes 17 positions.
  json array_form = values_of(snapshot, {"schemaVersion", "state", "workspaceHash", "generatedAt", "timeZone",
                                         "weekStartsOn", "showTitles", "complete", "coverageStart", "coverageEnd",
                                         "horizonEnd", "upcomingComplete"});
  array_form.push_back(labels);
  // The explicit json::array keeps the list level: a list holding one month, which is itself an
  // array.
  array_form.push_back(json::array({month}));
  array_form.push_back(json::array({item}));
  array_form.push_back(json::array({day}));
  array_form.push_back(snapshot["upcoming"]);
  const auto normalized = publish(array_form);
  ASSERT_TRUE(normalized);
  EXPECT_EQ(normalized->dump(), snapshot.dump());

  json short_form = array_form;
  // Position 16 is the last of the 17, upcoming. A short array is refused instead of being filled
  // with a default, and one of 18 is refused too.
  short_form.erase(16);
  EXPECT_FALSE(passes(short_form));
  json long_form = array_form;
  long_form.push_back(json::array());
  EXPECT_FALSE(passes(long_form));
}

TEST(WidgetSnapshot, AnItemWithoutRecordOrTimesIsWrittenWithNulls) {
  json snapshot = valid_snapshot();
  // All three go at once because start and end must be both present or both null. Members left out
  // are read like nulls and come back as explicit nulls.
  for (const char* member : {"recordId", "start", "end"}) snapshot["items"][0].erase(member);
  const auto normalized = publish(snapshot);
  ASSERT_TRUE(normalized);
  const json& item = (*normalized)["items"][0];
  // The members stand in alphabetical order because nlohmann::json keeps object keys sorted,
  // whatever order they were set in.
  EXPECT_EQ(item.dump(),
            R"({"allDay":false,"date":"2026-01-01","dateLabel":"1月1日 周四","end":null,"key":"3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f/2026-01-01T01:00:00Z","lastDate":"2026-01-01","range":"09:00–10:00","recordId":null,"start":null,"time":"09:00","title":"团队例会","tone":"event"})");
}

// The UUID check accepts upper case, and normalizing must hand the id back as it came, not
// lowercased.
TEST(WidgetSnapshot, RecordIdKeepsItsCase) {
  const auto normalized = publish(with(valid_snapshot(), "/items/0/recordId", "3F2B8C1E-4D5A-4B6C-9D7E-1A2B3C4D5E6F"));
  ASSERT_TRUE(normalized);
  EXPECT_EQ((*normalized)["items"][0]["recordId"], "3F2B8C1E-4D5A-4B6C-9D7E-1A2B3C4D5E6F");
}

TEST(WidgetSnapshot, ReadingRefusals) {
  const json snapshot = valid_snapshot();
  // Wrong kinds, ranges and names. A whole 1.0 does not count as an integer. 256 cut to eight bits
  // and 4294967296 cut to 32 would both become 0, and 0 is a valid weekStartsOn, so range must be
  // checked before narrowing. Names match by exact case, and an unknown member is refused even
  // when its value is null.
  const std::pair<const char*, json> changes[] = {
      {"/schemaVersion", 1.0},      {"/schemaVersion", "1"},      {"/schemaVersion", 4294967296u},
      {"/weekStartsOn", 256},       {"/weekStartsOn", -1},        {"/items/0/start", 1.5},
      {"/items/0/start", "1"},      {"/days/0/count", -1},        {"/days/0/items/0", -1},
      {"/upcoming/0", 1.0},         {"/items/0/recordId", 5},     {"/labels", nullptr},
      {"/showTitles", 1},           {"/labels/Today", "x"},       {"/months/0/year", 2026},
      {"/days/0/extra", nullptr},   {"/items/0/Title", "t"},      {"/extra", nullptr},
  };
  for (const auto& [pointer, value] : changes) EXPECT_FALSE(passes(with(snapshot, pointer, value))) << pointer;
  // Unlike an item's recordId, start and end, these members may not be left out.
  EXPECT_FALSE(passes(without(snapshot, "/items/0", "lastDate")));
  EXPECT_FALSE(passes(without(snapshot, "/labels", "weekdays")));
  EXPECT_FALSE(passes(without(snapshot, "", "upcoming")));
}

TEST(WidgetSnapshot, HeadRules) {
  const json snapshot = valid_snapshot();
  // generatedAt must be a well-formed instant, but 2001 and 2090 both pass, so it is not held
  // against the present. Sixty-four Zs pass as a time zone, so the name is judged by its form and
  // length and not looked up. The hash takes exactly 64 lowercase hex digits.
  expect_verdicts(snapshot, {
      {"/schemaVersion", 2, false},
      {"/state", "signedOut", false},  // with items, see SignedOut
      {"/state", "Ready", false},
      {"/generatedAt", "2001-05-01T00:00:00Z", true},
      {"/generatedAt", "2090-05-01T00:00:00+24:00", false},  // offset hour above 23
      {"/generatedAt", "2090-05-01T00:00:00+23:59", true},
      {"/generatedAt", "2026-05-01", false},
      {"/workspaceHash", std::string(64, 'f'), true},
      {"/workspaceHash", std::string(63, 'f') + "A", false},
      {"/workspaceHash", std::string(63, 'f'), false},
      {"/workspaceHash", std::string(65, 'f'), false},
      {"/weekStartsOn", 0, true},
      {"/weekStartsOn", 2, false},
      {"/timeZone", "UTC", true},
      {"/timeZone", "Etc/GMT+8", true},
      {"/timeZone", "America/Argentina/Buenos_Aires", true},
      {"/timeZone", std::string(64, 'Z'), true},
      {"/timeZone", std::string(65, 'Z'), false},
      {"/timeZone", "", false},
      {"/timeZone", "+08:00", false},
      {"/timeZone", "Asia/ Shanghai", false},
      {"/horizonEnd", "2026-02-30", false},
      {"/coverageStart", "2026-1-01", false},
  });
}

TEST(WidgetSnapshot, LabelRules) {
  const json snapshot = valid_snapshot();
  // One character of three bytes, so the limits below hold only if code points are counted: 60 of
  // them pass as a label although they take 180 bytes.
  const std::string han = "\xE4\xB8\xAD";
  // The control U+0085 is refused while U+00A0 and U+2028 pass. Those literals are split before
  // "b" because a hex escape would otherwise take the b as a further digit. The weekday list must
  // have exactly seven entries.
  expect_verdicts(snapshot, {
      {"/labels/today", repeat(han, 60), true},
      {"/labels/today", repeat(han, 61), false},
      {"/labels/create", "", true},
      {"/labels/empty", "a\xC2\x85", false},
      {"/labels/empty", "a\nb", false},
      {"/labels/empty", "a\xC2\xA0" "b", true},
      {"/labels/refresh", "a\xE2\x80\xA8" "b", true},
      {"/labels/separator", repeat(han, 4), true},
      {"/labels/separator", repeat(han, 5), false},
      {"/labels/weekdays", json::array({"1", "2", "3", "4", "5", "6"}), false},
      {"/labels/weekdays", json::array({"1", "2", "3", "4", "5", "6", "7", "8"}), false},
      {"/labels/weekdays/6", repeat(han, 12), true},
      {"/labels/weekdays/6", repeat(han, 13), false},
  });
}

TEST(WidgetSnapshot, MonthRules) {
  const json snapshot = valid_snapshot();
  json eight = json::array();
  // The fixed "0" before the number works for one-digit months only, enough for the limit of eight
  // and the ninth that breaks it.
  for (int i = 1; i <= 8; ++i) eight.push_back({{"month", "2026-0" + std::to_string(i)}, {"label", "m"}});
  EXPECT_TRUE(passes(with(snapshot, "/months", eight)));
  eight.push_back({{"month", "2026-09"}, {"label", "m"}});
  EXPECT_FALSE(passes(with(snapshot, "/months", eight)));
  EXPECT_TRUE(passes(with(snapshot, "/months", json::array())));
  for (const char* month : {"2026-13", "2026-00", "2026-1", "2026-01-01", "26-01", ""}) {
    EXPECT_FALSE(passes(with(snapshot, "/months/0/month", month))) << month;
  }
  EXPECT_TRUE(passes(with(snapshot, "/months/0/month", "2026-02")));
  EXPECT_TRUE(passes(with(snapshot, "/months/0/label", repeat("m", 40))));
  EXPECT_FALSE(passes(with(snapshot, "/months/0/label", repeat("m", 41))));
}

TEST(WidgetSnapshot, CoverageAndDays) {
  const json snapshot = valid_snapshot();
  // As the end is exclusive, an end equal to the start would cover no day at all.
  EXPECT_FALSE(passes(with(snapshot, "/coverageEnd", "2026-01-01")));
  EXPECT_FALSE(passes(with(snapshot, "/coverageEnd", "2025-12-31")));

  const json leap = with_days(snapshot, "2028-02-27", 3);
  // These two check the helper itself, so that the verdicts below rest on a list that really
  // contains the leap day.
  ASSERT_EQ(leap["coverageEnd"], "2028-03-01");
  ASSERT_EQ(leap["days"][2]["date"], "2028-02-29");
  EXPECT_TRUE(passes(leap));
  // Day entries must run without a gap from coverageStart to the day before coverageEnd; a wrong
  // date at either end or a longer coverage breaks the match.
  EXPECT_FALSE(passes(with(leap, "/days/2/date", "2028-03-01")));  // skips the leap day
  EXPECT_FALSE(passes(with(leap, "/days/0/date", "2028-02-26")));
  EXPECT_FALSE(passes(with(leap, "/coverageEnd", "2028-03-02")));  // one day more than listed

  // 140 days is the longest coverage: from 2026-01-01 it ends, exclusively, on 2026-05-21.
  EXPECT_TRUE(passes(with_days(snapshot, "2026-01-01", 140)));
  EXPECT_FALSE(passes(with_days(snapshot, "2026-01-01", 141)));
}

TEST(WidgetSnapshot, ListSizes) {
  json snapshot = valid_snapshot();
  json items = json::array();
  // The same item 640 times passes, so keys need not be unique; only the length of the list is at
  // its limit.
  for (int i = 0; i < 640; ++i) items.push_back(snapshot["items"][0]);
  EXPECT_TRUE(passes(with(snapshot, "/items", items)));
  items.push_back(snapshot["items"][0]);
  EXPECT_FALSE(passes(with(snapshot, "/items", items)));

  json upcoming = json::array();
  for (int i = 0; i < 24; ++i) upcoming.push_back(0);
  EXPECT_TRUE(passes(with(snapshot, "/upcoming", upcoming)));
  upcoming.push_back(0);
  EXPECT_FALSE(passes(with(snapshot, "/upcoming", upcoming)));
}

TEST(WidgetSnapshot, SignedOut) {
  // with_days also empties each day's items, so no index is left dangling when the item list is
  // cleared below.
  json signed_out = with_days(with(valid_snapshot(), "/state", "signedOut"), "2026-01-01", 7);
  signed_out["items"] = json::array();
  signed_out["upcoming"] = json::array();
  // A day may count more entries than it lists, here 9 against none, even when signed out.
  signed_out["days"][3]["count"] = 9;
  EXPECT_TRUE(passes(signed_out));
  // Index 0 would name no item here either, since the item list is empty.
  EXPECT_FALSE(passes(with(signed_out, "/upcoming", json::array({0}))));
  EXPECT_FALSE(passes(with(signed_out, "/items", valid_snapshot()["items"])));
}

TEST(WidgetSnapshot, ItemRules) {
  const json snapshot = valid_snapshot();
  // The fixture's start is 1767229200000, 2026-01-01T01:00:00Z in milliseconds, so an end at the
  // same millisecond passes and one earlier does not. A null start beside a set end is refused.
  // lastDate may equal date but not precede it.
  expect_verdicts(snapshot, {
      {"/items/0/lastDate", "2026-01-01", true},
      {"/items/0/lastDate", "2025-12-31", false},
      {"/items/0/lastDate", "2026-01-05", true},
      {"/items/0/date", "2026-02-30", false},
      {"/items/0/start", nullptr, false},
      {"/items/0/end", 1767229200000, true},  // equal to start
      {"/items/0/end", 1767229199999, false},
      {"/items/0/tone", "Note", false},
      {"/items/0/tone", "milestone", true},
      {"/items/0/recordId", nullptr, true},
      {"/items/0/recordId", "3f2b8c1e-4d5a-0b6c-9d7e-1a2b3c4d5e6f", false},
      {"/items/0/key", repeat("k", 200), true},
      {"/items/0/key", repeat("k", 201), false},
      {"/items/0/title", repeat("t", 81), false},
      {"/items/0/time", repeat("t", 25), false},
      {"/items/0/range", repeat("r", 49), false},
      {"/items/0/dateLabel", repeat("d", 41), false},
      {"/items/0/title", "a\tb", false},
  });

  // Both instants change together, because either one null alone is refused.
  json untimed = with(with(snapshot, "/items/0/start", nullptr), "/items/0/end", nullptr);
  EXPECT_TRUE(passes(untimed));
  // Instants before 1970 are valid and compared with their sign: -5000 comes before -1000.
  json negative = with(with(snapshot, "/items/0/start", -5000), "/items/0/end", -1000);
  EXPECT_TRUE(passes(negative));
}

TEST(WidgetSnapshot, InstantsAreWrittenBackWithTheirSign) {
  const auto normalized = publish(with(with(valid_snapshot(), "/items/0/start", -5000), "/items/0/end", 0));
  ASSERT_TRUE(normalized);
  EXPECT_EQ((*normalized)["items"][0]["start"].dump(), "-5000");
  // Zero is an instant like any other and must not come back as null.
  EXPECT_EQ((*normalized)["items"][0]["end"].dump(), "0");
}

TEST(WidgetSnapshot, DayRules) {
  json snapshot = valid_snapshot();
  // Three items make 0, 1 and 2 the valid indexes for days and upcoming.
  snapshot["items"] = json::array({snapshot["items"][0], snapshot["items"][0], snapshot["items"][0]});
  // The day's count stays 1 here, so a list of two is refused by the count even though its indexes
  // are valid. Upcoming has no such count and takes indexes in any order, repeats included.
  expect_verdicts(snapshot, {
      {"/days/0/items", json::array({0, 1, 2, 1}), false},  // count 1
      {"/days/0/items", json::array({0, 0}), false},
      {"/days/0/captionTone", "holidayDe", false},
      {"/days/0/captionTone", "work", true},
      {"/days/0/items", json::array({2}), true},
      {"/days/0/items", json::array({3}), false},  // index equal to the item count
      {"/upcoming", json::array({2, 0, 2}), true},
      {"/upcoming", json::array({3}), false},
      {"/days/0/label", repeat("l", 41), false},
      {"/days/0/weekday", repeat("w", 13), false},
      {"/days/0/month", repeat("m", 21), false},
      {"/days/0/caption", repeat("c", 25), false},
      {"/days/0/detail", repeat("d", 25), false},
      {"/days/0/countLabel", repeat("c", 41), false},
      {"/days/0/a11y", repeat("a", 400), true},
      {"/days/0/a11y", repeat("a", 401), false},
  });

  // A day lists at most four items, and count may not be below the number listed. Five are refused
  // even with a matching count of 5, which shows the limit is separate from the count.
  json four = with(with(snapshot, "/days/0/items", json::array({0, 1, 2, 2})), "/days/0/count", 4);
  EXPECT_TRUE(passes(four));
  EXPECT_FALSE(passes(with(four, "/days/0/count", 3)));
  EXPECT_FALSE(passes(with(with(four, "/days/0/items", json::array({0, 1, 2, 2, 0})), "/days/0/count", 5)));
}

}  // namespace
}  // namespace tessavorin::platform_contract
