/*
 * Describes five nested records as member tables, from which the shared codec reads JSON into the
 * structs and writes them back. Each table ties a field to its JSON name, and the describe
 * overloads lead from a record type to its table, so reading a snapshot can descend into its
 * labels, months, items and days. No value is judged here: limits, permitted words and position
 * ranges belong to validate_widget_snapshot, so a snapshot that has been read is not yet a valid
 * one.
 */
#include "platform_contract/widget_snapshot.h"

namespace tessavorin::platform_contract {
namespace {

// A struct field without an entry in its table is neither read nor written, so a new field needs
// both. The order of entries is also the order of values in the array form.
constexpr std::array kLabelsMembers = {
    required_member<&WidgetLabels::today>("today"),
    required_member<&WidgetLabels::tomorrow>("tomorrow"),
    required_member<&WidgetLabels::all_day>("allDay"),
    required_member<&WidgetLabels::empty>("empty"),
    required_member<&WidgetLabels::empty_today>("emptyToday"),
    required_member<&WidgetLabels::signed_out>("signedOut"),
    required_member<&WidgetLabels::refresh>("refresh"),
    required_member<&WidgetLabels::create>("create"),
    required_member<&WidgetLabels::separator>("separator"),
    required_member<&WidgetLabels::weekdays>("weekdays"),
};
constexpr auto kLabelsDescription = describe_record<WidgetLabels>("WidgetLabels", kLabelsMembers);

constexpr std::array kMonthMembers = {
    required_member<&WidgetMonth::month>("month"),
    required_member<&WidgetMonth::label>("label"),
};
constexpr auto kMonthDescription = describe_record<WidgetMonth>("WidgetMonth", kMonthMembers);

// The nullable entries are backed by optionals, which keeps "none" apart from an empty "recordId"
// or a "start" of 0, the first instant of 1970.
constexpr std::array kItemMembers = {
    required_member<&WidgetItem::key>("key"),
    nullable_member<&WidgetItem::record_id>("recordId"),
    required_member<&WidgetItem::title>("title"),
    required_member<&WidgetItem::tone>("tone"),
    required_member<&WidgetItem::date>("date"),
    required_member<&WidgetItem::last_date>("lastDate"),
    nullable_member<&WidgetItem::start>("start"),
    nullable_member<&WidgetItem::end>("end"),
    required_member<&WidgetItem::all_day>("allDay"),
    required_member<&WidgetItem::time>("time"),
    required_member<&WidgetItem::range>("range"),
    required_member<&WidgetItem::date_label>("dateLabel"),
};
// No smaller minimum is given, so an item in array form fills all twelve places, with null where
// it has no record id, start or end.
constexpr auto kItemDescription = describe_record<WidgetItem>("WidgetItem", kItemMembers);

// "items" is a list of integers that point into the snapshot's own item list, not a list of
// records. Neither the range of those positions nor their agreement with "count" is looked at
// while reading.
constexpr std::array kDayMembers = {
    required_member<&WidgetDay::date>("date"),
    required_member<&WidgetDay::label>("label"),
    required_member<&WidgetDay::weekday>("weekday"),
    required_member<&WidgetDay::month>("month"),
    required_member<&WidgetDay::caption>("caption"),
    required_member<&WidgetDay::caption_tone>("captionTone"),
    required_member<&WidgetDay::detail>("detail"),
    required_member<&WidgetDay::count>("count"),
    required_member<&WidgetDay::count_label>("countLabel"),
    required_member<&WidgetDay::a11y>("a11y"),
    required_member<&WidgetDay::items>("items"),
};
constexpr auto kDayDescription = describe_record<WidgetDay>("WidgetDay", kDayMembers);

// The nested records are read through their own tables, so one bad member deep inside a day makes
// the whole snapshot unreadable. A "weekStartsOn" of 7 still reads, since it fits the eight-bit
// field.
constexpr std::array kSnapshotMembers = {
    required_member<&WidgetSnapshot::schema_version>("schemaVersion"),
    required_member<&WidgetSnapshot::state>("state"),
    required_member<&WidgetSnapshot::workspace_hash>("workspaceHash"),
    required_member<&WidgetSnapshot::generated_at>("generatedAt"),
    required_member<&WidgetSnapshot::time_zone>("timeZone"),
    required_member<&WidgetSnapshot::week_starts_on>("weekStartsOn"),
    required_member<&WidgetSnapshot::show_titles>("showTitles"),
    required_member<&WidgetSnapshot::complete>("complete"),
    required_member<&WidgetSnapshot::coverage_start>("coverageStart"),
    required_member<&WidgetSnapshot::coverage_end>("coverageEnd"),
    required_member<&WidgetSnapshot::horizon_end>("horizonEnd"),
    required_member<&WidgetSnapshot::upcoming_complete>("upcomingComplete"),
    required_member<&WidgetSnapshot::labels>("labels"),
    required_member<&WidgetSnapshot::months>("months"),
    required_member<&WidgetSnapshot::items>("items"),
    required_member<&WidgetSnapshot::days>("days"),
    required_member<&WidgetSnapshot::upcoming>("upcoming"),
};
constexpr auto kSnapshotDescription = describe_record<WidgetSnapshot>("WidgetSnapshot", kSnapshotMembers);

}  // namespace

// The argument only selects the overload and carries no data. The returned reference is to a
// namespace-scope constant, so callers may keep it.
const RecordDescription<WidgetLabels>& describe(std::type_identity<WidgetLabels>) { return kLabelsDescription; }
const RecordDescription<WidgetMonth>& describe(std::type_identity<WidgetMonth>) { return kMonthDescription; }
const RecordDescription<WidgetItem>& describe(std::type_identity<WidgetItem>) { return kItemDescription; }
const RecordDescription<WidgetDay>& describe(std::type_identity<WidgetDay>) { return kDayDescription; }
const RecordDescription<WidgetSnapshot>& describe(std::type_identity<WidgetSnapshot>) { return kSnapshotDescription; }

// A failure keeps the reader's description; the gate turns it into the uniform refusal.
ReadResult<WidgetSnapshot> parse_widget_snapshot(nlohmann::json&& request) {
  return read_record<WidgetSnapshot>(std::move(request));
}

// This and the list readers below use the same tables as the full snapshot, so a part read alone
// follows the same shape rules as one read in place.
ReadResult<WidgetLabels> parse_widget_labels(nlohmann::json&& labels) {
  return read_record<WidgetLabels>(std::move(labels));
}

ReadResult<std::vector<WidgetMonth>> parse_widget_months(nlohmann::json&& months) {
  return read_list<WidgetMonth>(std::move(months));
}

ReadResult<std::vector<WidgetItem>> parse_widget_items(nlohmann::json&& items) {
  return read_list<WidgetItem>(std::move(items));
}

ReadResult<std::vector<WidgetDay>> parse_widget_days(nlohmann::json&& days) { return read_list<WidgetDay>(std::move(days)); }

// An item sent without "recordId" comes back with that key set to null, so the written request can
// be longer than the one sent.
nlohmann::json widget_snapshot_to_json(const WidgetSnapshot& snapshot) { return write_record(snapshot); }

}  // namespace tessavorin::platform_contract
