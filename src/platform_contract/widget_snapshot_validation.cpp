/*
 * Decides whether a widget snapshot holds together, running small checks from the whole to the
 * parts and returning the first refusal. Since a refusal is INVALID_INPUT throughout, the order of
 * the checks does not show in the answer, but the code depends on it: the head check proves that
 * the coverage dates parse, and later steps dereference them without testing again. List sizes are
 * bounded before the lists are walked, and a day or upcoming entry refers to an item by its index.
 */
#include "platform_contract/widget_snapshot_validation.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform_fields/field_rules.h"
#include "platform_fields/rfc3339.h"

namespace tessavorin::platform_contract {
namespace {

using Check = PlatformResult<void>;

bool is_one_of(std::string_view text, std::initializer_list<std::string_view> values) {
  return std::find(values.begin(), values.end(), text) != values.end();
}

// Only the shape is tested, not whether the zone exists: Europe/Paris passes, UTC+01:00 fails on
// its colon, and the empty text is refused.
bool is_time_zone_name(std::string_view text) {
  return !text.empty() && text.size() <= kMaxTimeZoneBytes && std::all_of(text.begin(), text.end(), [](char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '+' || byte == '-' || byte == '/' || byte == '_';
  });
}

// Each text against its limit of code points, in the order given.
Check check_display_texts(std::initializer_list<std::pair<const std::string*, std::size_t>> texts) {
  // The pairs hold pointers because an initializer_list copies its elements; the strings
  // themselves are not copied.
  for (const auto& [text, limit] : texts) {
    if (auto valid = check_display_text(*text, limit); !valid) return valid;
  }
  return {};
}

Check check_head(const WidgetSnapshot& snapshot) {
  if (snapshot.schema_version != 1) return fail(PlatformError::invalid_input());
  if (!is_one_of(snapshot.state, {"ready", "signedOut"})) return fail(PlatformError::invalid_input());
  if (!parse_rfc3339(snapshot.generated_at)) return fail(PlatformError::invalid_input());
  if (!is_lowercase_sha256_hex(snapshot.workspace_hash)) return fail(PlatformError::invalid_input());
  if (snapshot.week_starts_on > 1) return fail(PlatformError::invalid_input());
  if (!is_time_zone_name(snapshot.time_zone)) return fail(PlatformError::invalid_input());
  // Parsed only to prove that they are real dates; the values are dropped, and
  // check_coverage_and_sizes parses the coverage dates again.
  for (const std::string* date : {&snapshot.coverage_start, &snapshot.coverage_end, &snapshot.horizon_end}) {
    if (auto valid = parse_calendar_date(*date); !valid) return fail(valid.error());
  }
  return {};
}

Check check_label_texts(const WidgetLabels& labels) {
  if (auto texts = check_display_texts({{&labels.today, 60},
                                        {&labels.tomorrow, 60},
                                        {&labels.all_day, 60},
                                        {&labels.empty, 60},
                                        {&labels.empty_today, 60},
                                        {&labels.signed_out, 60},
                                        {&labels.refresh, 60},
                                        {&labels.create, 60},
                                        {&labels.separator, 4}});
      !texts) {
    return texts;
  }
  return require(labels.weekdays.size() == kWidgetWeekdays);
}

Check check_weekdays(const WidgetLabels& labels) {
  for (const std::string& weekday : labels.weekdays) {
    if (auto valid = check_display_text(weekday, 12); !valid) return valid;
  }
  return {};
}

Check check_month(const WidgetMonth& month) {
  if (auto label = check_display_text(month.label, 40); !label) return label;
  // The parser wants ten bytes, so the appended day forces the month to be exactly YYYY-MM:
  // 2024-05 becomes 2024-05-01 and passes, while 2024-5 and 2024-13 fail.
  if (auto first_day = parse_calendar_date(month.month + "-01"); !first_day) return fail(first_day.error());
  return {};
}

// Coverage of 1 to 140 days, one day entry per covered date, and the list sizes.
Check check_coverage_and_sizes(const WidgetSnapshot& snapshot) {
  // Dereferencing is valid only after check_head has accepted both texts; run earlier, a malformed
  // date would leave no value to read.
  const CalendarDate start = *parse_calendar_date(snapshot.coverage_start);
  const CalendarDate end = *parse_calendar_date(snapshot.coverage_end);
  // The end is exclusive, so 2024-03-01 to 2024-03-08 needs seven day entries, the last for 7
  // March. Equal dates must be refused here, or an empty day list would match a span of zero.
  if (!(start < end)) return fail(PlatformError::invalid_input());
  if (snapshot.days.size() > kMaxWidgetDays) return fail(PlatformError::invalid_input());
  // The size is at most 140 by now, so the cast cannot change it, and equality caps the span as
  // well.
  if (days_between(start, end) != static_cast<std::int64_t>(snapshot.days.size())) {
    return fail(PlatformError::invalid_input());
  }
  if (snapshot.items.size() > kMaxWidgetItems) return fail(PlatformError::invalid_input());
  if (snapshot.upcoming.size() > kMaxWidgetUpcoming) return fail(PlatformError::invalid_input());
  // With no items left, check_day also refuses any index in a day, so a signed-out snapshot can
  // list none there either.
  if (snapshot.state == "signedOut" && (!snapshot.items.empty() || !snapshot.upcoming.empty())) {
    return fail(PlatformError::invalid_input());
  }
  return {};
}

Check check_item(const WidgetItem& item) {
  if (auto texts = check_display_texts(
          {{&item.key, 200}, {&item.title, 80}, {&item.time, 24}, {&item.range, 48}, {&item.date_label, 40}});
      !texts) {
    return texts;
  }
  // An absent id passes, but a present one must be a full UUID; an empty text is not taken as
  // absent.
  if (item.record_id && !is_uuid_text(*item.record_id)) return fail(PlatformError::invalid_input());
  if (!is_one_of(item.tone, {"note", "task", "event", "google", "milestone"})) return fail(PlatformError::invalid_input());
  const auto last_date = parse_calendar_date(item.last_date);
  if (!last_date) return fail(last_date.error());
  const auto date = parse_calendar_date(item.date);
  if (!date) return fail(date.error());
  if (*last_date < *date) return fail(PlatformError::invalid_input());
  // Both ends or neither: this makes the read of item.end below valid once item.start is present.
  // Equal start and end pass.
  if (item.start.has_value() != item.end.has_value()) return fail(PlatformError::invalid_input());
  if (item.start && *item.end < *item.start) return fail(PlatformError::invalid_input());
  return {};
}

Check check_day(const WidgetDay& day, const CalendarDate& expected_date, std::size_t item_count) {
  const auto date = parse_calendar_date(day.date);
  if (!date) return fail(date.error());
  // Matching the expected date entry by entry rules out gaps, duplicates and wrong order without a
  // separate search.
  if (*date != expected_date) return fail(PlatformError::invalid_input());
  if (day.items.size() > kMaxWidgetDayItems) return fail(PlatformError::invalid_input());
  // The count may exceed the listed items, which stop at four: a count of 9 with 4 listed passes,
  // a count of 3 with 4 listed does not.
  if (day.count < day.items.size()) return fail(PlatformError::invalid_input());
  // Indexes point into snapshot.items from zero, so with 3 items 0 to 2 pass and 3 fails.
  if (std::any_of(day.items.begin(), day.items.end(), [&](std::uint64_t index) { return index >= item_count; })) {
    return fail(PlatformError::invalid_input());
  }
  if (!is_one_of(day.caption_tone, {"work", "holidayCn", "holidayFr", "plain"})) {
    return fail(PlatformError::invalid_input());
  }
  return check_display_texts({{&day.label, 40},
                              {&day.weekday, 12},
                              {&day.month, 20},
                              {&day.caption, 24},
                              {&day.detail, 24},
                              {&day.count_label, 40},
                              {&day.a11y, 400}});
}

}  // namespace

PlatformResult<void> validate_widget_snapshot(const WidgetSnapshot& snapshot) {
  if (auto head = check_head(snapshot); !head) return head;
  if (auto labels = check_label_texts(snapshot.labels); !labels) return labels;
  if (snapshot.months.size() > kMaxWidgetMonths) return fail(PlatformError::invalid_input());
  if (auto weekdays = check_weekdays(snapshot.labels); !weekdays) return weekdays;
  for (const WidgetMonth& month : snapshot.months) {
    if (auto valid = check_month(month); !valid) return valid;
  }
  if (auto coverage = check_coverage_and_sizes(snapshot); !coverage) return coverage;
  for (const WidgetItem& item : snapshot.items) {
    if (auto valid = check_item(item); !valid) return valid;
  }
  auto expected_date = std::optional<CalendarDate>(*parse_calendar_date(snapshot.coverage_start));
  for (const WidgetDay& day : snapshot.days) {
    // Never none: the coverage ends on a real date, so every covered date has a successor.
    if (!expected_date) return fail(PlatformError::invalid_input());
    if (auto valid = check_day(day, *expected_date, snapshot.items.size()); !valid) return valid;
    expected_date = next_day(*expected_date);
  }
  const std::size_t item_count = snapshot.items.size();
  // Only the range matters: repeated positions and any order pass, as does an empty list.
  return require(std::none_of(snapshot.upcoming.begin(), snapshot.upcoming.end(),
                              [&](std::uint64_t index) { return index >= item_count; }));
}

}  // namespace tessavorin::platform_contract
