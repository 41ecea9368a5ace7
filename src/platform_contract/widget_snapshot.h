// The widget snapshot: the whole content of the home-screen widget of the Android build, sent
// by the page as the request of "widget_publish". A family of five records; reading settles
// their shape and member kinds only, and validate_widget_snapshot (widget_snapshot_validation.h)
// holds their limits and cross-member rules.
//
// Every member is required and none may be null, except a WidgetItem's "recordId", "start" and
// "end", for which null and a missing member both mean none (written back as null; their
// places must still be there in the array form).
//
// Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform_fields/record_codec.h"

namespace tessavorin::platform_contract {

// Fixed label texts of the widget.
struct WidgetLabels {
  std::string today;
  std::string tomorrow;
  std::string all_day;
  std::string empty;
  std::string empty_today;
  std::string signed_out;
  std::string refresh;
  std::string create;
  std::string separator;
  std::vector<std::string> weekdays;  // narrow names, the first day of the week first
};

// One covered month: "YYYY-MM" and its label.
struct WidgetMonth {
  std::string month;
  std::string label;
};

// One formatted item that days and "upcoming" name by its position in the snapshot's items.
struct WidgetItem {
  std::string key;
  std::optional<std::string> record_id;  // UUID text; none for a Google event
  std::string title;
  std::string tone;  // "note", "task", "event", "google" or "milestone"
  std::string date;
  std::string last_date;
  std::optional<std::int64_t> start;  // Unix epoch milliseconds; none for an untimed item
  std::optional<std::int64_t> end;
  bool all_day = false;
  std::string time;
  std::string range;
  std::string date_label;
};

// One covered date.
struct WidgetDay {
  std::string date;
  std::string label;
  std::string weekday;
  std::string month;
  std::string caption;
  std::string caption_tone;  // "work", "holidayCn", "holidayFr" or "plain"
  std::string detail;
  std::uint32_t count = 0;
  std::string count_label;
  std::string a11y;
  std::vector<std::uint64_t> items;  // positions in the snapshot's items
};

struct WidgetSnapshot {
  std::uint32_t schema_version = 0;
  std::string state;  // "ready" or "signedOut"
  std::string workspace_hash;
  std::string generated_at;  // RFC 3339
  std::string time_zone;
  std::uint8_t week_starts_on = 0;  // 0 Sunday, 1 Monday
  bool show_titles = false;
  bool complete = false;
  std::string coverage_start;  // first covered date
  std::string coverage_end;    // date after the last covered one
  std::string horizon_end;
  bool upcoming_complete = false;
  WidgetLabels labels;
  std::vector<WidgetMonth> months;
  std::vector<WidgetItem> items;
  std::vector<WidgetDay> days;
  std::vector<std::uint64_t> upcoming;  // positions in items
};

const RecordDescription<WidgetLabels>& describe(std::type_identity<WidgetLabels>);
const RecordDescription<WidgetMonth>& describe(std::type_identity<WidgetMonth>);
const RecordDescription<WidgetItem>& describe(std::type_identity<WidgetItem>);
const RecordDescription<WidgetDay>& describe(std::type_identity<WidgetDay>);
const RecordDescription<WidgetSnapshot>& describe(std::type_identity<WidgetSnapshot>);

// Readers of the snapshot and of its members' values, each taking the value over.
ReadResult<WidgetSnapshot> parse_widget_snapshot(nlohmann::json&& request);
ReadResult<WidgetLabels> parse_widget_labels(nlohmann::json&& labels);
ReadResult<std::vector<WidgetMonth>> parse_widget_months(nlohmann::json&& months);
ReadResult<std::vector<WidgetItem>> parse_widget_items(nlohmann::json&& items);
ReadResult<std::vector<WidgetDay>> parse_widget_days(nlohmann::json&& days);

// The normalized request: every member of every record, as an object.
nlohmann::json widget_snapshot_to_json(const WidgetSnapshot& snapshot);

}  // namespace tessavorin::platform_contract
