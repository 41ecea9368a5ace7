#include "record_check/record_check.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "record_check/checked_record.h"
#include "record_check/ids.h"
#include "record_check/refusal.h"
#include "record_check/time_values.h"
#include "record_check/user_text.h"
#include "record_check/values.h"
#include "url/url.h"

namespace tessavorin::record_check {
namespace {

constexpr std::size_t kTitleLength = 200;
constexpr std::size_t kBodyLength = 100000;
constexpr std::size_t kLocationLength = 300;
constexpr std::size_t kTags = 20;
constexpr std::size_t kTagLength = 40;
constexpr std::size_t kLinks = 10;
constexpr std::size_t kLinkLength = 2048;
constexpr std::int64_t kReminderMinutes = 40320;
constexpr std::int64_t kRecurrenceInterval = 30;
constexpr std::int64_t kRecurrenceCount = 365;

bool schedule_allowed(std::string_view kind, std::string_view schedule) {
  if (kind == "event") return schedule == "allDay" || schedule == "timed";
  if (kind == "note") return schedule == "none" || schedule == "date";
  if (kind == "task") return schedule == "none" || schedule == "date" || schedule == "timed";
  return schedule == "date" || schedule == "allDay" || schedule == "timed";  // milestone
}

CheckedSchedule check_schedule(const nlohmann::json& value) {
  if (!value.is_object()) refuse("INVALID_INPUT", "schedule");
  const auto& kind = member(value, "kind");
  if (!is_one_of(kind, {"none", "date", "allDay", "timed"})) refuse("INVALID_INPUT", "schedule.kind");
  CheckedSchedule schedule{kind.get<std::string>()};
  if (schedule.kind == "none") {
    check_object_keys(value, {"kind"}, "schedule");
  } else if (schedule.kind == "date") {
    check_object_keys(value, {"kind", "date"}, "schedule");
    check_date(member(value, "date"), "schedule.date");
  } else if (schedule.kind == "allDay") {
    check_object_keys(value, {"kind", "startDate", "endDateExclusive"}, "schedule");
    schedule.start_day = check_date(member(value, "startDate"), "schedule.startDate");
    schedule.end_day = check_date(member(value, "endDateExclusive"), "schedule.endDateExclusive");
    if (schedule.start_day >= schedule.end_day) refuse("INVALID_TIME_RANGE", "schedule.endDateExclusive");
  } else {
    check_object_keys(value, {"kind", "start", "end", "timeZone"}, "schedule");
    schedule.start = check_instant(member(value, "start"), "schedule.start", true);
    const std::int64_t end = check_instant(member(value, "end"), "schedule.end", true);
    if (schedule.start >= end) refuse("INVALID_TIME_RANGE", "schedule.end");
    schedule.zone.emplace(check_time_zone(member(value, "timeZone"), "schedule.timeZone"));
  }
  return schedule;
}

// The simple recurrence against the checked schedule; answers whether there is one.
bool check_recurrence(const nlohmann::json& value, const CheckedSchedule& schedule) {
  if (value.is_null()) return false;
  if (schedule.kind != "allDay" && schedule.kind != "timed") refuse("INVALID_RECURRENCE", "recurrence");
  check_object_keys(value, {"frequency", "interval", "count", "until"}, "recurrence");
  if (!is_one_of(member(value, "frequency"), {"daily", "weekly", "monthly"})) refuse("INVALID_INPUT", "recurrence.frequency");
  if (!is_integer_in_range(member(value, "interval"), 1, kRecurrenceInterval)) {
    refuse("INVALID_RECURRENCE", "recurrence.interval");
  }
  const auto& count = member(value, "count");
  if (!count.is_null() && !is_integer_in_range(count, 1, kRecurrenceCount)) refuse("INVALID_RECURRENCE", "recurrence.count");
  const auto& until = member(value, "until");
  if (until.is_null()) return true;
  const std::int64_t until_day = check_date(until, "recurrence.until");
  if (!count.is_null()) refuse("INVALID_RECURRENCE", "recurrence");
  if (schedule.kind == "allDay") {
    if (until_day < schedule.start_day) refuse("INVALID_RECURRENCE", "recurrence.until");
    return true;
  }
  // The first local date by either reading: a page that reads the later one refuses an earlier end.
  const auto& zone = *schedule.zone;
  const std::int64_t first_day =
      std::max(local_day_of_instant(schedule.start, zone.table), local_day_of_instant(schedule.start, zone.web_view));
  if (until_day < first_day) refuse("INVALID_RECURRENCE", "recurrence.until");
  return true;
}

bool is_web_link(std::string_view text) {
  if (text.find_first_of("\r\n") != std::string_view::npos) return false;
  const auto url = url::parse_url(text);
  return url && !url->hostname().empty() && url->username().empty() && url->password().empty();
}

void check_tags_and_links(const nlohmann::json& record) {
  const auto& tags = check_list(member(record, "tags"), kTags, "tags");
  const auto& links = check_list(member(record, "links"), kLinks, "links");
  std::vector<std::string> trimmed_tags;
  for (const auto& tag : tags) {
    const auto text = trimmed_user_text_within(tag, 1, kTagLength);
    if (!text) refuse("INVALID_INPUT", "tags");
    trimmed_tags.emplace_back(*text);
  }
  check_distinct(std::move(trimmed_tags), "tags");
  for (const auto& link : links) {
    const auto text = trimmed_user_text_within(link, 1, kLinkLength);
    if (!text) refuse("INVALID_INPUT", "links");
    if (!is_web_link(*text)) refuse("INVALID_URL", "links");
  }
}

bool check_google(const nlohmann::json& value, std::string_view kind) {
  check_object_keys(value, {"enabled", "includeBody", "includeLocation"}, "google");
  for (const char* name : {"enabled", "includeBody", "includeLocation"}) {
    if (!member(value, name).is_boolean()) refuse("INVALID_INPUT", std::string("google.") + name);
  }
  const bool enabled = member(value, "enabled").get<bool>();
  if (enabled && kind == "note") refuse("INVALID_INPUT", "google.enabled");
  return enabled;
}

void check_whole_record(const nlohmann::json& value) {
  check_object_keys(value,
                    {"schemaVersion", "id", "kind", "title", "body", "status", "priority", "tags", "links", "schedule",
                     "recurrence", "location", "google", "reminderMinutes", "reminderChannel", "deletedAt", "createdAt",
                     "updatedAt", "experience"},
                    "record");
  const auto& schema_version = member(value, "schemaVersion");
  if (is_number_equal(schema_version, 1) && has_member(value, "experience")) refuse("INVALID_INPUT", "record");
  if (!is_number_equal(schema_version, 1) && !is_number_equal(schema_version, 2)) refuse("INVALID_INPUT", "schemaVersion");

  CheckedRecord record;
  const auto& kind = member(value, "kind");
  if (!is_one_of(kind, {"event", "note", "task", "milestone"})) refuse("INVALID_INPUT", "kind");
  record.kind = kind.get<std::string>();
  record.schedule = check_schedule(member(value, "schedule"));
  if (!schedule_allowed(record.kind, record.schedule.kind)) refuse("INVALID_INPUT", "schedule.kind");

  const auto& status = member(value, "status");
  if (!is_one_of(status, {"active", "completed", "archived"}) || (status == "completed" && record.kind != "task")) {
    refuse("INVALID_INPUT", "status");
  }
  check_tags_and_links(value);

  record.google_enabled = check_google(member(value, "google"), record.kind);
  const auto& channel = member(value, "reminderChannel");
  if (!is_one_of(channel, {"local", "google"})) refuse("INVALID_INPUT", "reminderChannel");
  record.reminder_channel = channel.get<std::string>();
  if (record.reminder_channel == "google" &&
      (record.kind == "note" || !record.google_enabled || record.schedule.kind == "none")) {
    refuse("INVALID_INPUT", "reminderChannel");
  }
  const auto& minutes = member(value, "reminderMinutes");
  if (!minutes.is_null() && (record.schedule.kind == "none" || !is_integer_in_range(minutes, 0, kReminderMinutes))) {
    refuse("INVALID_INPUT", "reminderMinutes");
  }
  record.has_reminder_minutes = !minutes.is_null();

  check_instant(member(value, "createdAt"), "createdAt", false);
  check_instant(member(value, "updatedAt"), "updatedAt", false);
  if (const auto& deleted = member(value, "deletedAt"); !deleted.is_null()) check_instant(deleted, "deletedAt", false);

  record.id = check_uuid(member(value, "id"), "id");
  if (!trimmed_user_text_within(member(value, "title"), 1, kTitleLength)) refuse("INVALID_INPUT", "title");
  if (!user_text_within(member(value, "body"), 0, kBodyLength)) refuse("INVALID_INPUT", "body");
  if (!is_one_of(member(value, "priority"), {"normal", "high"})) refuse("INVALID_INPUT", "priority");
  record.has_recurrence = check_recurrence(member(value, "recurrence"), record.schedule);
  if (!user_text_within(member(value, "location"), 0, kLocationLength)) refuse("INVALID_INPUT", "location");

  if (is_number_equal(schema_version, 2)) check_experience(member(value, "experience"), record);
}

}  // namespace

base::Expected<void, RecordRefusal> check_record(const nlohmann::json& record) {
  try {
    check_whole_record(record);
    return {};
  } catch (const Refused& refused) {
    return base::unexpected(RecordRefusal{refused.code, refused.field});
  }
}

}  // namespace tessavorin::record_check
