/*
 * Tests the text form of a journal in both directions. Writing has one fixed form: compact JSON
 * with a set member order, null for an absent workspace or pending plan, and short escapes where
 * JSON has them. Reading is looser about order, whitespace and some absent members, yet strict
 * about types, ranges, duplicates and unknown names. The table of cases feeds text to the reader
 * and compares acceptance, while the other tests pin exact bytes, defaults and the size limit that
 * holds in both directions.
 */
#include "windows_reminders/journal.h"

#include <gtest/gtest.h>

#include "reminders_test_support.h"

namespace tessavorin::windows_reminders {
namespace {

using platform_contract::PlatformError;

TEST(JournalText, EmptyJournalIsWrittenWithNullWorkspaceAndPending) {
  const auto text = journal_to_text(empty_journal());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, R"({"current":{"revision":0,"workspaceId":null,"items":[],"missedCount":0},"pending":null})");
}

TEST(JournalText, GoldenPlanWithTabControlAndRawDel) {
  Journal journal;
  journal.current = JournalPlan{7, "ws", {Item{"a", "r", "2030-01-01T00:00:00Z", "t\tx\x01y\x7F\"\\", "\b\f\n\r"}}, 3};
  // The accented letter passes through as its two UTF-8 bytes, and the count is the largest
  // unsigned 64-bit value, which would lose digits if it went through a double.
  journal.pending = JournalPlan{8, "w\xC3\xA9", {}, 18446744073709551615u};
  const auto text = journal_to_text(journal);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "{\"current\":{\"revision\":7,\"workspaceId\":\"ws\",\"items\":[{\"id\":\"a\",\"recordId\":\"r\","
            "\"fireAt\":\"2030-01-01T00:00:00Z\",\"title\":\"t\\tx\\u0001y\x7F\\\"\\\\\",\"body\":\"\\b\\f\\n\\r\"}],"
            "\"missedCount\":3},\"pending\":{\"revision\":8,\"workspaceId\":\"w\xC3\xA9\",\"items\":[],"
            "\"missedCount\":18446744073709551615}}");
  const auto read = journal_from_text(*text);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, journal);
}

TEST(JournalText, TextThatIsNotUtf8CannotBeFormed) {
  Journal journal;
  // 0xFF cannot occur in UTF-8, so no JSON text can be formed; the error differs from the
  // invalid_input of a journal that is too large.
  journal.current.workspace_id = std::string("\xFF");
  const auto text = journal_to_text(journal);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), PlatformError::platform_operation_failed());
}

struct ReadCase {
  // Becomes the test's name through the lambda at the end of the table, so it has to be unique and
  // use letters, digits and underscores alone.
  const char* name;
  std::string text;
  bool accepted;
};

const std::string kPlan = R"({"revision":1,"workspaceId":"w","items":[],"missedCount":0})";
std::string with_current(const std::string& plan) { return R"({"current":)" + plan + R"(,"pending":null})"; }
// Puts one item into an otherwise valid plan, so a refusal can come from the item alone.
std::string with_item(const std::string& item) {
  return with_current(R"({"revision":1,"workspaceId":"w","items":[)" + item + R"(],"missedCount":0})");
}

class JournalReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(JournalReading, FollowsTheReadingRules) {
  const auto read = journal_from_text(GetParam().text);
  EXPECT_EQ(read.has_value(), GetParam().accepted) << GetParam().text;
  if (!read) {
    EXPECT_EQ(read.error(), PlatformError::platform_operation_failed());
  }
}

// A revision has to be a plain integer that fits in 64 unsigned bits: 18446744073709551615 is
// read, one more is refused, and so are 1.0 and 1e3. workspaceId and pending may be absent or
// null, whereas body may be absent but not null. A journal may also come as an array, though with
// exactly two elements, current and then pending. The fireAt value f is accepted, so the reader
// does not check times.
INSTANTIATE_TEST_SUITE_P(
    Table, JournalReading,
    ::testing::Values(
        ReadCase{"largest_revision", with_current(R"({"revision":18446744073709551615,"items":[],"missedCount":0})"), true},
        ReadCase{"revision_2_64", with_current(R"({"revision":18446744073709551616,"items":[],"missedCount":0})"), false},
        ReadCase{"revision_negative", with_current(R"({"revision":-1,"items":[],"missedCount":0})"), false},
        ReadCase{"revision_fraction", with_current(R"({"revision":1.0,"items":[],"missedCount":0})"), false},
        ReadCase{"revision_exponent", with_current(R"({"revision":1e3,"items":[],"missedCount":0})"), false},
        ReadCase{"revision_text", with_current(R"({"revision":"1","items":[],"missedCount":0})"), false},
        ReadCase{"missed_count_missing", with_current(R"({"revision":1,"items":[]})"), false},
        ReadCase{"workspace_absent", with_current(R"({"revision":1,"items":[],"missedCount":0})"), true},
        ReadCase{"workspace_null", with_current(R"({"revision":1,"workspaceId":null,"items":[],"missedCount":0})"), true},
        ReadCase{"workspace_empty_text", with_current(R"({"revision":1,"workspaceId":"","items":[],"missedCount":0})"), true},
        ReadCase{"workspace_number", with_current(R"({"revision":1,"workspaceId":1,"items":[],"missedCount":0})"), false},
        ReadCase{"items_null", with_current(R"({"revision":1,"items":null,"missedCount":0})"), false},
        ReadCase{"plan_extra_member", with_current(R"({"revision":1,"items":[],"missedCount":0,"x":1})"), false},
        ReadCase{"plan_revision_twice", with_current(R"({"revision":1,"revision":1,"items":[],"missedCount":0})"), false},
        ReadCase{"members_in_any_order", with_current(R"({"missedCount":0,"items":[],"revision":1})"), true},
        ReadCase{"item_without_body", with_item(R"({"id":"a","recordId":"r","fireAt":"f","title":"t"})"), true},
        ReadCase{"item_body_null", with_item(R"({"id":"a","recordId":"r","fireAt":"f","title":"t","body":null})"), false},
        ReadCase{"item_title_missing", with_item(R"({"id":"a","recordId":"r","fireAt":"f"})"), false},
        ReadCase{"item_extra_member", with_item(R"({"id":"a","recordId":"r","fireAt":"f","title":"t","x":""})"), false},
        ReadCase{"pending_absent", R"({"current":)" + kPlan + "}", true},
        ReadCase{"pending_plan", R"({"current":)" + kPlan + R"(,"pending":)" + kPlan + "}", true},
        ReadCase{"current_missing", R"({"pending":)" + kPlan + "}", false},
        ReadCase{"current_null", R"({"current":null,"pending":null})", false},
        ReadCase{"current_twice", R"({"current":)" + kPlan + R"(,"current":)" + kPlan + "}", false},
        ReadCase{"extra_member", R"({"current":)" + kPlan + R"(,"pending":null,"other":1})", false},
        ReadCase{"whitespace_around", " \t\r\n" + with_current(kPlan) + " \n", true},
        ReadCase{"trailing_character", with_current(kPlan) + "x", false},
        ReadCase{"empty_text", "", false},
        ReadCase{"array_plan_and_null", "[" + kPlan + ",null]", true},
        ReadCase{"array_of_one", "[" + kPlan + "]", false},
        ReadCase{"array_of_three", "[" + kPlan + ",null,null]", false},
        ReadCase{"not_an_object", "true", false}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(JournalText, AbsentBodyReadsAsEmpty) {
  const auto read = journal_from_text(with_item(R"({"id":"a","recordId":"r","fireAt":"f","title":"t"})"));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->current.items.size(), 1u);
  EXPECT_EQ(read->current.items[0].body, "");
  EXPECT_EQ(read->current.workspace_id, std::optional<std::string>("w"));
}

// A journal whose text is exactly `size` bytes: the title of one item fills what is missing.
Journal journal_of_size(std::size_t size) {
  Journal journal;
  journal.current = JournalPlan{1, "w", {Item{"a", "r", "f", "", ""}}, 0};
  const auto base = journal_to_text(journal);
  // Each x adds one byte, as it needs no escape. The text with an empty title has 145 bytes, so a
  // size of 524288 gives a title of 524143. A size below 145 would wrap the unsigned subtraction.
  journal.current.items[0].title.assign(size - base->size(), 'x');
  return journal;
}

TEST(JournalText, SizeLimitOnWritingAndReading) {
  const auto largest = journal_to_text(journal_of_size(kMaxJournalBytes));
  ASSERT_TRUE(largest);
  EXPECT_EQ(largest->size(), 524'288u);
  EXPECT_TRUE(journal_from_text(*largest));

  // One byte over is invalid_input for the writer, whereas the reader below answers an oversized
  // text with platform_operation_failed, the same error as for malformed text.
  const auto over = journal_to_text(journal_of_size(kMaxJournalBytes + 1));
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), PlatformError::invalid_input());

  std::string stored = *largest;
  stored.insert(stored.size() - 1, " ");  // 524,289 bytes that would otherwise read
  const auto read = journal_from_text(stored);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), PlatformError::platform_operation_failed());
}

}  // namespace
}  // namespace tessavorin::windows_reminders
