/*
 * Checks a record's reminder set in two passes. The first takes the rules in list order through
 * check_rule, which tests the members both kinds share and then branches to the relative members
 * or to check_scheduled_rule. The second compares the rules with one another and with the record:
 * distinct ids, the same channel, the limits of the google channel. A failing test throws through
 * refuse, so the order of the statements decides which code and field a record with several faults
 * reports; moving a test changes the answer.
 */
#include "record_check/reminder_rules_check.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "json/utf8.h"
#include "record_check/ids.h"
#include "record_check/refusal.h"
#include "record_check/time_values.h"
#include "record_check/values.h"
#include "zone_rules/civil_days.h"

namespace tessavorin::record_check {
namespace {

constexpr std::size_t kRules = 16;
constexpr std::size_t kGoogleRules = 5;
constexpr std::int64_t kOffsetMinutes = 40320;
constexpr std::int64_t kMaxSafeCounter = 9007199254740991;
constexpr std::int64_t kUntilDays = 366;
constexpr std::int64_t kElapsedFirings = 365;

// What the set-wide tests need of a rule that passed. A scheduled rule fills in just the id; its
// default relative = false already keeps it out of the google channel.
struct CheckedRule {
  std::string id;
  bool relative = false;
  bool repeats = false;
  std::int64_t offset_minutes = 0;
};

// The size test comes first because the fixed positions are read without further bounds. Once the
// four digits are known, the tens digit of the minutes decides alone: "23:59" passes, "24:00"
// fails by its hour and "12:60" by its '6'.
bool is_time_of_day(const nlohmann::json& value) {
  const auto* text = text_of(value);
  if (!text || text->size() != 5 || (*text)[2] != ':') return false;
  const auto digit = [&](std::size_t at) { return (*text)[at] >= '0' && (*text)[at] <= '9'; };
  if (!digit(0) || !digit(1) || !digit(3) || !digit(4)) return false;
  const int hour = ((*text)[0] - '0') * 10 + ((*text)[1] - '0');
  return hour <= 23 && (*text)[3] <= '5';
}

void refuse_members_outside(const nlohmann::json& rule, std::initializer_list<std::string_view> own, const std::string& path) {
  check_object_keys(rule, own, path);
}

// Tells whether the rule repeats. An explicit null means no repeat; an absent member is not null
// and is refused as no object.
bool check_repeat(const nlohmann::json& value, const std::string& path) {
  if (value.is_null()) return false;
  check_object_keys(value, {"everyMinutes", "count"}, path + ".repeat");
  if (!is_integer_in_range(member(value, "everyMinutes"), 5, 10080)) refuse("INVALID_INPUT", path + ".repeat.everyMinutes");
  if (!is_integer_in_range(member(value, "count"), 2, 24)) refuse("INVALID_INPUT", path + ".repeat.count");
  return true;
}

struct End {
  bool until = false;
  std::int64_t count = 0;
  std::int64_t day = 0;  // until: day number of the date
};

End check_end(const nlohmann::json& value, const std::string& path) {
  const std::string field = path + ".end";
  // Stray members are refused before the kind is read, so {"kind":"x","foo":1} fails at ".end",
  // not at ".end.kind". The narrower lists below then keep "date" out of a count end and "count"
  // out of an until end.
  check_object_keys(value, {"kind", "count", "date"}, field);
  const auto& kind = member(value, "kind");
  if (kind == "count") {
    check_object_keys(value, {"kind", "count"}, field);
    if (!is_integer_in_range(member(value, "count"), 1, 365)) refuse("INVALID_INPUT", field + ".count");
    return {false, integer_value(member(value, "count")), 0};
  }
  if (kind == "until") {
    check_object_keys(value, {"kind", "date"}, field);
    return {true, 0, check_date(member(value, "date"), field + ".date")};
  }
  refuse("INVALID_INPUT", field + ".kind");
}

std::int64_t ceil_div(std::int64_t numerator, std::int64_t denominator) {
  const std::int64_t quotient = numerator / denominator;
  // Division truncates toward zero, which already rounds a negative quotient up; one is added just
  // for a positive quotient with a remainder: 61/60 gives 2, -61/60 gives -1.
  return quotient + ((numerator % denominator != 0 && (numerator > 0) == (denominator > 0)) ? 1 : 0);
}

// Firings of an "elapsed" rule from its start (the candidate `later` picks; none in a gap) up
// to `stop`, rounded up; 0 for a start in a gap, which is not counted.
std::int64_t elapsed_firings(const std::vector<std::int64_t>& candidates, bool later, std::int64_t stop, std::int64_t minutes) {
  if (candidates.empty()) return 0;
  // Candidates are sorted, so in a fold the ends are the earlier and the later instant; a single
  // candidate is both.
  const std::int64_t start = later ? candidates.back() : candidates.front();
  // The start is itself a firing and `stop` lies outside the span: with 60 minutes, 7200 seconds
  // hold 2 firings (at 0 and 3600) and 7201 hold 3.
  return ceil_div(stop - start, minutes * 60);
}

void check_scheduled_rule(const nlohmann::json& rule, const CheckedZone& zone, bool later, const std::string& path) {
  const auto* start_local = text_of(member(rule, "startLocal"));
  // The bounds fit a text without seconds (16) and with them (19). Lengths 17 and 18 pass here and
  // are refused by the candidates call below, as INVALID_INSTANT "localDateTime".
  if (!start_local || json::utf16_units(*start_local) < 16 || json::utf16_units(*start_local) > 19) {
    refuse("INVALID_INPUT", path + ".startLocal");
  }
  const auto candidates = local_date_time_candidates(*start_local, zone.table);
  const auto web_view_candidates = local_date_time_candidates(*start_local, zone.web_view);
  const auto& frequency = member(rule, "frequency");
  if (!is_one_of(frequency, {"once", "elapsed", "daily", "weekly", "monthly"})) refuse("INVALID_INPUT", path + ".frequency");
  const bool elapsed = frequency == "elapsed";
  const auto& interval = member(rule, "interval");
  if (!(elapsed ? is_integer_in_range(interval, 5, 10080) : is_integer_in_range(interval, 1, 30))) {
    refuse("INVALID_INPUT", path + ".interval");
  }
  const End end = check_end(member(rule, "end"), path);
  if (end.until) {
    // The text passed the candidates calls, so its date is real. Taking the day from the text and
    // not from an instant makes this work for a start in a gap too.
    const std::int64_t start_day = check_date(nlohmann::json(start_local->substr(0, 10)), path + ".startLocal");
    const std::int64_t days_after_start = end.day - start_day;
    if (days_after_start < 0 || days_after_start > kUntilDays) refuse("INVALID_INPUT", path + ".end.date");
    if (elapsed && (!candidates.empty() || !web_view_candidates.empty())) {
      // No local day after 9999-12-31 can be read: such an end is out of reach.
      if (!is_storable_day(end.day + 1)) refuse("INVALID_INPUT", path + ".end");
      // Counted by either reading: a page that counts more refuses the rule.
      const std::int64_t minutes = integer_value(interval);
      // Counting stops at the start of the day after the end date, so the end date counts in full.
      // In a zone without changes, an interval of 1440 from midnight to a date 364 days on gives
      // 365 firings and passes; 365 days on gives 366 and is refused.
      const std::int64_t firings = std::max(
          elapsed_firings(candidates, later, zone_rules::start_of_local_day(zone.table, end.day + 1), minutes),
          elapsed_firings(web_view_candidates, later, zone.web_view.start_of_local_day(end.day + 1), minutes));
      if (firings > kElapsedFirings) refuse("INVALID_INPUT", path + ".end");
    }
  }
  if (frequency == "once" && (integer_value(interval) != 1 || end.until || end.count != 1)) refuse("INVALID_INPUT", path);
}

CheckedRule check_rule(const nlohmann::json& rule, const CheckedRecord& record, const std::string& path) {
  check_object_keys(rule,
                    {"id", "generation", "kind", "offsetMinutes", "dateTime", "timeZone", "ambiguousTime", "nonexistentTime",
                     "repeat", "startLocal", "frequency", "interval", "end"},
                    path);
  CheckedRule checked{check_uuid(member(rule, "id"), path + ".id")};
  if (!is_integer_in_range(member(rule, "generation"), 1, kMaxSafeCounter)) refuse("INVALID_INPUT", path + ".generation");
  const auto zone = check_time_zone(member(rule, "timeZone"), path + ".timeZone");
  const auto& ambiguous = member(rule, "ambiguousTime");
  if (!is_one_of(ambiguous, {"earlier", "later"})) refuse("INVALID_INPUT", path + ".ambiguousTime");
  if (member(rule, "nonexistentTime") != "skip") refuse("INVALID_INPUT", path + ".nonexistentTime");
  const auto& kind = member(rule, "kind");
  if (kind == "relative") {
    // The first key check took the members of both kinds; this one refuses a relative rule that
    // carries, say, "startLocal", and names the rule itself.
    refuse_members_outside(rule, {"id", "generation", "kind", "offsetMinutes", "dateTime", "timeZone", "ambiguousTime",
                                  "nonexistentTime", "repeat"},
                           path);
    if (record.schedule.kind == "none") refuse("INVALID_INPUT", path);
    if (!is_time_of_day(member(rule, "dateTime"))) refuse("INVALID_INPUT", path + ".dateTime");
    const auto& offset = member(rule, "offsetMinutes");
    if (!is_integer_in_range(offset, -kOffsetMinutes, kOffsetMinutes)) refuse("INVALID_INPUT", path + ".offsetMinutes");
    checked.relative = true;
    checked.offset_minutes = integer_value(offset);
    checked.repeats = check_repeat(member(rule, "repeat"), path);
    return checked;
  }
  if (kind == "scheduled") {
    refuse_members_outside(rule, {"id", "generation", "kind", "startLocal", "timeZone", "frequency", "interval", "end",
                                  "ambiguousTime", "nonexistentTime"},
                           path);
    check_scheduled_rule(rule, zone, ambiguous == "later", path);
    return checked;
  }
  refuse("INVALID_INPUT", path + ".kind");
}

bool fits_google_channel(const std::vector<CheckedRule>& rules, const CheckedRecord& record) {
  if (record.schedule.kind != "timed" || !record.google_enabled || record.kind == "note" || rules.size() > kGoogleRules) {
    return false;
  }
  for (const auto& rule : rules) {
    // Offsets up to 0 fit, so -30 passes and 30 does not. An empty list of rules never gets here
    // and fits too.
    if (!rule.relative || rule.repeats || rule.offset_minutes > 0) return false;
  }
  return true;
}

}  // namespace

void check_reminder_set(const nlohmann::json& value, const CheckedRecord& record) {
  const std::string path = "experience.reminders";
  // null ends the check here, before the record's own reminder fields are compared.
  if (value.is_null()) return;
  check_object_keys(value, {"channel", "rules"}, path);
  const auto& channel = member(value, "channel");
  if (!is_one_of(channel, {"local", "google"})) refuse("INVALID_INPUT", path + ".channel");
  const std::string rules_path = path + ".rules";
  const auto& entries = check_list(member(value, "rules"), kRules, rules_path);
  std::vector<CheckedRule> rules;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    rules.push_back(check_rule(entries[index], record, rules_path + "." + std::to_string(index)));
  }
  std::vector<std::string> ids;
  for (const auto& rule : rules) ids.push_back(rule.id);
  // Runs after the last rule, so a malformed rule is reported before a repeated id.
  check_distinct(std::move(ids), rules_path);
  if (record.has_reminder_minutes || record.reminder_channel != channel.get<std::string>()) refuse("INVALID_INPUT", path);
  if (channel == "google" && !fits_google_channel(rules, record)) refuse("INVALID_INPUT", path + ".channel");
}

}  // namespace tessavorin::record_check
