// The experience data of version 2 records: related records, series id, attachments, planning,
// travel and lunar milestones here; reminder rules in reminder_rules_check.cpp.
#include <set>
#include <tuple>

#include "record_check/checked_record.h"
#include "record_check/ids.h"
#include "record_check/refusal.h"
#include "record_check/reminder_rules_check.h"
#include "record_check/time_values.h"
#include "record_check/user_text.h"
#include "record_check/values.h"

namespace tessavorin::record_check {
namespace {

constexpr std::size_t kRelated = 50;
constexpr std::size_t kOccurrenceKeyLength = 500;
constexpr std::size_t kAttachments = 10;
constexpr std::size_t kAttachmentNameLength = 200;
constexpr std::int64_t kAttachmentBytes = 10485760;
constexpr std::int64_t kAttachmentTotalBytes = 26214400;
constexpr std::size_t kEfforts = 365;
constexpr std::size_t kTravelLabelLength = 200;
constexpr std::size_t kChecklist = 100;
constexpr std::size_t kChecklistTextLength = 500;

std::string entry_path(const std::string& path, std::size_t index) { return path + "." + std::to_string(index); }

std::optional<std::string> optional_uuid(const nlohmann::json& value, const std::string& field) {
  if (value.is_null()) return std::nullopt;
  return check_uuid(value, field);
}

void check_related(const nlohmann::json& value, const std::string& own_id) {
  const std::string path = "experience.related";
  using Identity = std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::string>>;
  std::set<Identity> identities;
  const auto& entries = check_list(value, kRelated, path);
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const auto& entry = entries[index];
    const std::string at = entry_path(path, index);
    check_object_keys(entry, {"recordId", "role", "sourceKey", "occurrenceKey", "seriesId"}, at);
    const std::string record_id = check_uuid(member(entry, "recordId"), at + ".recordId");
    if (record_id == own_id) refuse("INVALID_INPUT", at + ".recordId");
    const auto& role = member(entry, "role");
    if (!is_one_of(role, {"related", "notesFor", "actionFrom", "tripMember"})) refuse("INVALID_INPUT", at + ".role");
    const auto source_key = optional_uuid(member(entry, "sourceKey"), at + ".sourceKey");
    if ((role == "actionFrom") != source_key.has_value()) refuse("INVALID_INPUT", at + ".sourceKey");
    std::optional<std::string> occurrence_key;
    if (const auto& key = member(entry, "occurrenceKey"); !key.is_null()) {
      const auto text = user_text_within(key, 1, kOccurrenceKeyLength);
      if (!text) refuse("INVALID_INPUT", at + ".occurrenceKey");
      occurrence_key = std::string(*text);
    }
    const auto series_id = optional_uuid(member(entry, "seriesId"), at + ".seriesId");
    if (occurrence_key.has_value() != series_id.has_value()) refuse("INVALID_INPUT", at + ".seriesId");
    identities.emplace(role.get<std::string>(), record_id, source_key, occurrence_key);
  }
  if (identities.size() != entries.size()) refuse("INVALID_INPUT", path);
}

bool is_sha256_hex(const nlohmann::json& value) {
  const auto* text = text_of(value);
  if (!text || text->size() != 64) return false;
  for (const char c : *text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

void check_attachments(const nlohmann::json& value) {
  const std::string path = "experience.attachments";
  const auto& entries = check_list(value, kAttachments, path);
  std::vector<std::string> ids;
  std::int64_t total = 0;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const auto& entry = entries[index];
    const std::string at = entry_path(path, index);
    check_object_keys(entry, {"sha256", "id", "name", "mime", "bytes"}, at);
    if (!is_sha256_hex(member(entry, "sha256"))) refuse("INVALID_INPUT", at + ".sha256");
    ids.push_back(check_uuid(member(entry, "id"), at + ".id"));
    if (!user_text_within(member(entry, "name"), 0, kAttachmentNameLength)) refuse("INVALID_INPUT", at + ".name");
    if (!is_one_of(member(entry, "mime"), {"image/png", "image/jpeg", "image/webp", "application/pdf"})) {
      refuse("INVALID_INPUT", at + ".mime");
    }
    const auto& bytes = member(entry, "bytes");
    if (!is_integer_in_range(bytes, 0, kAttachmentBytes)) refuse("INVALID_INPUT", at + ".bytes");
    total += integer_value(bytes);
  }
  check_distinct(std::move(ids), path);
  if (total > kAttachmentTotalBytes) refuse("INVALID_INPUT", path);
}

void check_planning(const nlohmann::json& value, const CheckedRecord& record) {
  const std::string path = "experience.planning";
  if (value.is_null()) return;
  check_object_keys(value, {"estimatedMinutes", "energy", "bufferBeforeMinutes", "bufferAfterMinutes", "actual"}, path);
  const auto& estimated = member(value, "estimatedMinutes");
  if (!estimated.is_null() && !is_integer_in_range(estimated, 5, 10080)) refuse("INVALID_INPUT", path + ".estimatedMinutes");
  const auto& energy = member(value, "energy");
  if (!energy.is_null() && !is_one_of(energy, {"low", "medium", "high"})) refuse("INVALID_INPUT", path + ".energy");
  const auto& before = member(value, "bufferBeforeMinutes");
  if (!is_integer_in_range(before, 0, 1440)) refuse("INVALID_INPUT", path + ".bufferBeforeMinutes");
  const auto& after = member(value, "bufferAfterMinutes");
  if (!is_integer_in_range(after, 0, 1440)) refuse("INVALID_INPUT", path + ".bufferAfterMinutes");
  if (record.schedule.kind != "timed" && (integer_value(before) != 0 || integer_value(after) != 0)) {
    refuse("INVALID_INPUT", path);
  }
  const std::string actual_path = path + ".actual";
  const auto& efforts = check_list(member(value, "actual"), kEfforts, actual_path);
  std::vector<std::string> ids;
  for (std::size_t index = 0; index < efforts.size(); ++index) {
    const std::string at = entry_path(actual_path, index);
    check_object_keys(efforts[index], {"id", "date", "minutes"}, at);
    ids.push_back(check_uuid(member(efforts[index], "id"), at + ".id"));
    check_date(member(efforts[index], "date"), at + ".date");
    if (!is_integer_in_range(member(efforts[index], "minutes"), 1, 1440)) refuse("INVALID_INPUT", at + ".minutes");
  }
  check_distinct(std::move(ids), actual_path);
}

void check_place(const nlohmann::json& value, const std::string& path) {
  check_object_keys(value, {"label", "timeZone"}, path);
  if (!user_text_within(member(value, "label"), 0, kTravelLabelLength)) refuse("INVALID_INPUT", path + ".label");
  check_time_zone(member(value, "timeZone"), path + ".timeZone");
}

void check_travel(const nlohmann::json& value, const CheckedRecord& record) {
  const std::string path = "experience.travel";
  if (value.is_null()) return;
  if (record.kind != "event" || record.schedule.kind != "timed") refuse("INVALID_INPUT", path);
  check_object_keys(value, {"origin", "destination", "checklist"}, path);
  const std::string checklist_path = path + ".checklist";
  const auto& items = check_list(member(value, "checklist"), kChecklist, checklist_path);
  std::vector<std::string> ids;
  for (std::size_t index = 0; index < items.size(); ++index) {
    const std::string at = entry_path(checklist_path, index);
    check_object_keys(items[index], {"id", "text", "completed"}, at);
    if (!member(items[index], "completed").is_boolean()) refuse("INVALID_INPUT", at + ".completed");
    ids.push_back(check_uuid(member(items[index], "id"), at + ".id"));
    if (!user_text_within(member(items[index], "text"), 0, kChecklistTextLength)) refuse("INVALID_INPUT", at + ".text");
  }
  check_distinct(std::move(ids), checklist_path);
  check_place(member(value, "origin"), path + ".origin");
  check_place(member(value, "destination"), path + ".destination");
}

void check_lunar(const nlohmann::json& value, const CheckedRecord& record) {
  const std::string path = "experience.lunar";
  if (value.is_null()) return;
  const auto& schedule = record.schedule;
  const bool carries = record.kind == "milestone" && schedule.kind == "allDay" && schedule.end_day - schedule.start_day == 1 &&
                       !record.has_recurrence && !record.google_enabled;
  if (!carries) refuse("INVALID_INPUT", path);
  check_object_keys(value, {"month", "day", "leapPolicy", "missingDay", "timeZone"}, path);
  if (!is_integer_in_range(member(value, "month"), 1, 12)) refuse("INVALID_INPUT", path + ".month");
  if (!is_integer_in_range(member(value, "day"), 1, 30)) refuse("INVALID_INPUT", path + ".day");
  if (!is_one_of(member(value, "leapPolicy"), {"regular", "leap", "both"})) refuse("INVALID_INPUT", path + ".leapPolicy");
  if (!is_one_of(member(value, "missingDay"), {"skip", "lastDay"})) refuse("INVALID_INPUT", path + ".missingDay");
  check_time_zone(member(value, "timeZone"), path + ".timeZone");
}

}  // namespace

void check_experience(const nlohmann::json& value, const CheckedRecord& record) {
  check_object_keys(value, {"reminders", "related", "seriesId", "planning", "travel", "lunar", "attachments"}, "experience");
  check_related(member(value, "related"), record.id);
  const auto series_id = optional_uuid(member(value, "seriesId"), "experience.seriesId");
  if (series_id && record.kind == "note") refuse("INVALID_INPUT", "experience.seriesId");
  check_attachments(member(value, "attachments"));
  check_reminder_set(member(value, "reminders"), record);
  check_planning(member(value, "planning"), record);
  check_travel(member(value, "travel"), record);
  check_lunar(member(value, "lunar"), record);
}

}  // namespace tessavorin::record_check
