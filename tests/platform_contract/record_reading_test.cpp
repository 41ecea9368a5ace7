// The shared reading rules, through the records that use each of them.
#include <gtest/gtest.h>

#include "json/parse.h"
#include "platform_contract/reminder_items.h"
#include "platform_contract/reminder_plan.h"
#include "platform_contract/status_request.h"
#include "platform_contract/widget_snapshot.h"

namespace tessavorin::platform_contract {
namespace {

// Meant for texts the strict parser accepts. It keeps integers and floating-point numbers apart,
// which the tests of number kinds depend on.
nlohmann::json parse(std::string_view text) {
  auto value = json::parse_json(text, 128);
  EXPECT_TRUE(value) << text;
  return std::move(*value);
}

// A valid item without its three optional members recordId, start and end, so that a test can add
// them or leave them absent.
constexpr const char* kItemObject =
    R"({"key":"k","title":"t","tone":"event","date":"2026-01-01","lastDate":"2026-01-01","allDay":false,"time":"","range":"","dateLabel":"d"})";

// Replaces the member, or adds it when the item has none of that name; this is how unknown members
// get in.
nlohmann::json item_with(std::string_view member, std::string_view value_text) {
  nlohmann::json item = parse(kItemObject);
  item[std::string(member)] = parse(value_text);
  return item;
}

TEST(RecordReading, ObjectAndArrayFormsReadTheSameRecord) {
  auto from_object = parse_widget_items(parse(std::string("[") + kItemObject + "]"));
  // The twelve positions are key, recordId, title, tone, date, lastDate, start, end, allDay, time,
  // range and dateLabel. The array has to spell out the optional ones as null, where the object
  // simply omits them.
  auto from_array = parse_widget_items(
      parse(R"([["k",null,"t","event","2026-01-01","2026-01-01",null,null,false,"","","d"]])"));
  ASSERT_TRUE(from_object && from_array);
  nlohmann::json written_object = nlohmann::json::array();
  nlohmann::json written_array = nlohmann::json::array();
  // Both are written back as objects before they are compared, so any difference in a member shows
  // up.
  for (const auto& item : *from_object) written_object.push_back(write_record(item));
  for (const auto& item : *from_array) written_array.push_back(write_record(item));
  EXPECT_EQ(written_object, written_array);
  EXPECT_EQ(written_object[0]["recordId"], nullptr);
  EXPECT_EQ(written_object[0]["start"], nullptr);
  EXPECT_EQ(written_object[0]["end"], nullptr);
}

TEST(RecordReading, ArrayFormNeedsEveryPositionUnlessTheRecordSaysOtherwise) {
  // Eleven values are one too few, and the thirteen below are one too many even though the extra
  // one is null.
  EXPECT_FALSE(parse_widget_items(parse(R"([["k",null,"t","event","2026-01-01","2026-01-01",null,null,false,"",""]])")));
  EXPECT_FALSE(parse_widget_items(
      parse(R"([["k",null,"t","event","2026-01-01","2026-01-01",null,null,false,"","","d",null]])")));
  EXPECT_FALSE(parse_status_request(parse("[]")));
  EXPECT_FALSE(parse_status_request(parse("{}")));
  // A reminder may leave out its body, and a plan its record generations.
  EXPECT_TRUE(parse_plan_reminders(parse(R"([["i","r","f","t"]])")));
  // Reading looks at the shape and the kinds of values only: "w" passes as a workspace and "f" as
  // an instant. The optional record generations come last, so they can be cut off.
  EXPECT_TRUE(parse_plan_request(parse(R"([1,"w",0,[]])")));
  // Here the items are missing as well, and they are required.
  EXPECT_FALSE(parse_plan_request(parse(R"([1,"w",0])")));
}

TEST(RecordReading, UnknownAndMissingMembersAtEveryDepth) {
  // The item still has its "title"; "Title" comes on top and counts as unknown, because names are
  // compared with case.
  EXPECT_FALSE(parse_widget_items(nlohmann::json::array({item_with("Title", R"("t")")})));
  // An unknown member is refused even when its value is null.
  EXPECT_FALSE(parse_widget_items(nlohmann::json::array({item_with("extra", "null")})));
  nlohmann::json without_last_date = parse(kItemObject);
  without_last_date.erase("lastDate");
  EXPECT_FALSE(parse_widget_items(nlohmann::json::array({without_last_date})));
  EXPECT_FALSE(parse_widget_months(parse(R"([{"month":"2026-01","label":"x","year":2026}])")));
  EXPECT_FALSE(parse_widget_months(parse(R"([{"Month":"2026-01","label":"x"}])")));
  EXPECT_FALSE(parse_widget_months(parse(R"([{"label":"x"}])")));
  EXPECT_FALSE(parse_widget_months(parse(R"([{"month":"2026-01"}])")));
  // One list may mix both forms, and the members of an object may come in any order.
  EXPECT_TRUE(parse_widget_months(parse(R"([{"label":"x","month":"2026-01"},["2026-02","y"]])")));
}

TEST(RecordReading, NullOnlyWhereAMemberIsOptional) {
  EXPECT_TRUE(parse_widget_items(nlohmann::json::array({item_with("recordId", "null")})));
  EXPECT_FALSE(parse_widget_items(nlohmann::json::array({item_with("title", "null")})));
  EXPECT_FALSE(parse_widget_items(nlohmann::json::array({item_with("allDay", "null")})));
  // The body may be absent, but null is not the same as absent: it is refused, while leaving the
  // member out gives "".
  EXPECT_FALSE(parse_plan_reminders(parse(R"([{"id":"i","recordId":"r","fireAt":"f","title":"t","body":null}])")));
  auto without_body = parse_plan_reminders(parse(R"([{"id":"i","recordId":"r","fireAt":"f","title":"t"}])"));
  ASSERT_TRUE(without_body);
  EXPECT_EQ((*without_body)[0].body, "");
}

TEST(RecordReading, ItemInstantsAreReadEachByItself) {
  // The first item has an end and no start, the second a null start and no end. The reader accepts
  // both and does not ask for the pair.
  auto items = parse_widget_items(nlohmann::json::array({item_with("end", "5"), item_with("start", "null")}));
  ASSERT_TRUE(items);
  EXPECT_EQ((*items)[0].start, std::nullopt);
  EXPECT_EQ((*items)[0].end, 5);
  EXPECT_EQ((*items)[1].start, std::nullopt);
  EXPECT_EQ((*items)[1].end, std::nullopt);
}

TEST(RecordReading, KindsAreNeverConverted) {
  struct Case {
    const char* member;
    const char* value;
    bool accepted;
  };
  // A start takes the whole range of a signed 64-bit integer and fails one above it. 1.0 and 1e3
  // are refused although their values are whole, because their notation makes them floating-point
  // numbers. Text is not taken for a number or a truth value, nor the reverse.
  const Case cases[] = {
      {"allDay", "true", true},   {"allDay", "1", false},     {"allDay", R"("true")", false},
      {"title", "5", false},      {"title", R"("")", true},   {"recordId", "5", false},
      {"start", "-1", true},      {"start", "0", true},       {"start", "-0", true},
      {"start", "9223372036854775807", true},  {"start", "-9223372036854775808", true},
      {"start", "9223372036854775808", false}, {"start", "1.5", false}, {"start", "1.0", false},
      {"start", "1e3", false},    {"start", R"("1")", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_widget_items(nlohmann::json::array({item_with(c.member, c.value)})).has_value(), c.accepted)
        << c.member << " = " << c.value;
  }
}

TEST(RecordReading, UnsignedWidths) {
  struct Case {
    const char* value;
    bool accepted;
  };
  // A list of one day in which only the count and the item list vary, so a refusal comes from one
  // of these two.
  const auto day = [](std::string_view count, std::string_view items) {
    return parse(std::string(R"([{"date":"d","label":"","weekday":"","month":"","caption":"","captionTone":"plain",)") +
                 R"("detail":"","countLabel":"","a11y":"","count":)" + std::string(count) + R"(,"items":)" +
                 std::string(items) + "}]");
  };
  // The count is unsigned with 32 bits: 4294967295 is the largest, and one more is refused rather
  // than wrapped to 0.
  for (const Case& c : {Case{"0", true}, Case{"4294967295", true}, Case{"4294967296", false}, Case{"-1", false},
                        Case{"3.0", false}, Case{R"("3")", false}, Case{"null", false}}) {
    EXPECT_EQ(parse_widget_days(day(c.value, "[]")).has_value(), c.accepted) << c.value;
  }
  // The entries are unsigned with 64 bits, up to 18446744073709551615. A repeated entry is
  // accepted by the reader.
  for (const Case& c : {Case{"[0,7,7,18446744073709551615]", true}, Case{"[-1]", false}, Case{"[1.0]", false},
                        Case{"[null]", false}, Case{R"(["0"])", false}, Case{"null", false}, Case{"3", false}}) {
    EXPECT_EQ(parse_widget_days(day("0", c.value)).has_value(), c.accepted) << c.value;
  }
}

TEST(RecordReading, ListsAreArraysAndFailWhole) {
  EXPECT_TRUE(parse_widget_months(parse("[]")));
  // An empty object is not taken for an empty list, nor a single value for a list of one.
  for (const char* text : {"null", "{}", R"("2026-01")", "1"}) EXPECT_FALSE(parse_widget_months(parse(text))) << text;
  // The first and third months are well formed, but one bad element refuses the list; no shorter
  // list is returned.
  EXPECT_FALSE(parse_widget_months(parse(R"([["2026-01","a"],"2026-02",["2026-03","c"]])")));
  // The tenth label is itself a list. It may be empty, but neither a text in its place nor a
  // number inside it is accepted.
  EXPECT_FALSE(parse_widget_labels(parse(R"(["a","b","c","d","e","f","g","h","i","weekdays"])")));
  EXPECT_TRUE(parse_widget_labels(parse(R"(["a","b","c","d","e","f","g","h","i",[]])")));
  EXPECT_FALSE(parse_widget_labels(parse(R"(["a","b","c","d","e","f","g","h","i",[1]])")));
}

TEST(RecordReading, ItemRecordsOfTheJournal) {
  auto items = parse_reminder_items(parse(R"([{"body":"","fireAt":"f","id":"i","recordId":"r","title":"t"},["a","b","c","d"]])"));
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 2u);
  // The array form gives id, recordId, fireAt and title; the body left out at the end becomes "".
  EXPECT_EQ((*items)[1], (Item{"a", "b", "c", "d", ""}));
  EXPECT_FALSE(parse_reminder_items(parse("null")));
  EXPECT_FALSE(parse_reminder_items(parse(R"([{"id":"i","recordId":"r","fireAt":"f","title":"t","RecordId":"x"}])")));
  // The result is the member's position in the array form, counted from 0: id 0, recordId 1,
  // fireAt 2, title 3, body 4.
  EXPECT_EQ(*identify_item_member("fireAt"), 2u);
  EXPECT_EQ(*identify_item_member("body"), 4u);
  // Names must match exactly, so another case or an empty name gives no position.
  EXPECT_FALSE(identify_item_member("Title"));
  EXPECT_FALSE(identify_item_member(""));
}

}  // namespace
}  // namespace tessavorin::platform_contract
