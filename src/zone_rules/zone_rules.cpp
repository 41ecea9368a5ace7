/*
 * Answers offset questions from two sources: the explicit transitions of a zone, found by binary
 * search, and from the last of them on the yearly open rules, expanded into events for the years
 * around the instant. Questions about local time rest on offset_at: local_candidates tries the
 * offsets in force near the local time and keeps those that hold, and start_of_local_day takes the
 * earliest, or the change that skips midnight. Names are looked up in a map built on first use.
 */
#include "zone_rules/zone_rules.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "zone_rules/civil_days.h"

namespace tessavorin::zone_rules {
namespace {

// No zone's clocks are a day or more from UTC, so every reading of a local time lies within
// this distance of it.
constexpr std::int64_t kReach = kSecondsPerDay + 3600;

std::string folded(std::string_view name) {
  std::string text(name);
  // The lambda takes unsigned char because tolower is undefined for negative char values.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Built once, under the lock of the static's initialization, and never freed, so it stays usable
// while other statics are destroyed. Zone ids go in first and emplace keeps the first entry, so an
// id wins over a link that folds to the same text.
const std::map<std::string, ZoneRef, std::less<>>& names() {
  static const auto* const by_name = [] {
    auto* built = new std::map<std::string, ZoneRef, std::less<>>();
    for (const auto& zone : table::zones) built->emplace(folded(zone.id), &zone);
    for (const auto& link : table::links) built->emplace(folded(link.name), &table::zones[link.zone]);
    return built;
  }();
  return *by_name;
}

std::span<const table::Transition> transitions_of(ZoneRef zone) {
  return table::transitions.subspan(zone->first_transition, zone->transition_count);
}

std::span<const table::OpenRule> rules_of(ZoneRef zone) {
  return table::open_rules.subspan(zone->first_rule, zone->rule_count);
}

struct RuleEvent {
  std::int64_t local;  // as the rule writes it, in its own clock
  const table::OpenRule* rule;
};

std::int64_t rule_day(const table::OpenRule& rule, std::int64_t year) {
  // Day 0 was a Thursday, hence the 4. The second remainder keeps days before 1970 in range: day
  // -5 gives -1, then 6, a Saturday.
  const auto weekday_of = [](std::int64_t days) { return ((days + 4) % 7 + 7) % 7; };  // 0 = Sunday
  switch (rule.on_kind) {
    // The last such weekday of the month, searched backwards from the month's end.
    case 1: {
      std::int64_t days = day_number(year, rule.month, days_in_month(year, rule.month));
      while (weekday_of(days) != rule.weekday) --days;
      return days;
    }
    case 2:
    // The first such weekday on or after the given day (kind 2) or on or before it (kind 3). The
    // search may leave the month, which plain day numbers allow.
    case 3: {
      std::int64_t days = day_number(year, rule.month, rule.day);
      while (weekday_of(days) != rule.weekday) days += rule.on_kind == 2 ? 1 : -1;
      return days;
    }
    default:
      return day_number(year, rule.month, rule.day);
  }
}

// The events of the open rules in the years given, in the order of their written times.
std::vector<RuleEvent> rule_events(ZoneRef zone, std::int64_t first_year, std::int64_t last_year) {
  std::vector<RuleEvent> events;
  for (std::int64_t year = first_year; year <= last_year; ++year) {
    for (const auto& rule : rules_of(zone)) events.push_back({rule_day(rule, year) * kSecondsPerDay + rule.at, &rule});
  }
  std::stable_sort(events.begin(), events.end(), [](const RuleEvent& a, const RuleEvent& b) { return a.local < b.local; });
  return events;
}

// Turns a written time into UTC: 'u' is UTC already, 's' is standard time, and any other clock is
// wall time, which includes the save in force before the event. With standard 3600 and save 3600,
// a wall time of 03:00 is 01:00 UTC.
std::int64_t event_instant(const RuleEvent& event, std::int32_t standard, std::int32_t save_before) {
  if (event.rule->clock == 'u') return event.local;
  if (event.rule->clock == 's') return event.local - standard;
  return event.local - standard - save_before;
}

std::int64_t year_of(std::int64_t instant) { return civil_date(day_of_seconds(instant)).year; }

// True when the open rules decide the offset at the instant (after the last explicit change).
bool ruled_by_open_rules(ZoneRef zone, std::int64_t instant) {
  const auto changes = transitions_of(zone);
  // The last explicit change itself already belongs to the rules. A zone with rules and no
  // transitions is ruled by them throughout.
  return zone->rule_count > 0 && (changes.empty() || instant >= changes.back().at);
}

// The offset the open rules give: walked from the save in force at the end of the year before
// last, which is the save of the year's last event.
std::int32_t open_rule_offset(ZoneRef zone, std::int64_t instant) {
  const std::int64_t year = year_of(instant);
  const auto earlier = rule_events(zone, year - 2, year - 2);
  std::int32_t save = earlier.empty() ? 0 : earlier.back().rule->save;
  // The next year is included because a change early on 1 January local time falls in the old UTC
  // year where clocks are ahead of UTC.
  for (const auto& event : rule_events(zone, year - 1, year + 1)) {
    // The save must be updated only after this test, since a wall clock event is timed by the save
    // before it.
    if (event_instant(event, zone->standard_offset, save) > instant) break;
    save = event.rule->save;
  }
  return zone->standard_offset + save;
}

// Instants in [from, to] at which the zone's offset changes.
std::vector<std::int64_t> changes_within(ZoneRef zone, std::int64_t from, std::int64_t to) {
  std::vector<std::int64_t> found;
  const auto changes = transitions_of(zone);
  // Needs the zone's transitions in ascending order of time, as does the search in offset_at.
  auto at = std::lower_bound(changes.begin(), changes.end(), from,
                             [](const table::Transition& change, std::int64_t instant) { return change.at < instant; });
  for (; at != changes.end() && at->at <= to; ++at) found.push_back(at->at);
  if (zone->rule_count > 0) {
    std::int32_t save = 0;
    // Starts a year early so that earlier events can set the save before those in the window are
    // timed with it.
    for (const auto& event : rule_events(zone, year_of(from) - 1, year_of(to) + 1)) {
      const std::int64_t instant = event_instant(event, zone->standard_offset, save);
      save = event.rule->save;
      if (instant < from || instant > to || !ruled_by_open_rules(zone, instant)) continue;
      // Drops rule events that leave the offset as it was, by comparing it with the second before.
      if (offset_at(zone, instant - 1) != offset_at(zone, instant)) found.push_back(instant);
    }
  }
  std::sort(found.begin(), found.end());
  // The last explicit transition and a rule event can fall on the same instant.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

}  // namespace

ZoneRef find_zone(std::string_view name) {
  const auto& by_name = names();
  const auto found = by_name.find(folded(name));
  return found == by_name.end() ? nullptr : found->second;
}

std::int32_t offset_at(ZoneRef zone, std::int64_t instant) {
  if (ruled_by_open_rules(zone, instant)) return open_rule_offset(zone, instant);
  const auto changes = transitions_of(zone);
  // Finds the first change after the instant; the one before it is in force, and a change counts
  // from its own second on. Before the first change the zone's first_offset holds.
  const auto after = std::upper_bound(changes.begin(), changes.end(), instant,
                                      [](std::int64_t at, const table::Transition& change) { return at < change.at; });
  return after == changes.begin() ? zone->first_offset : std::prev(after)->offset;
}

std::vector<std::int64_t> local_candidates(ZoneRef zone, std::int64_t local) {
  // The offset at the window's start and the one after each change cover every offset in the
  // window.
  std::vector<std::int32_t> offsets{offset_at(zone, local - kReach)};
  for (const std::int64_t change : changes_within(zone, local - kReach, local + kReach)) offsets.push_back(offset_at(zone, change));
  std::vector<std::int64_t> candidates;
  for (const std::int32_t offset : offsets) {
    const std::int64_t instant = local - offset;
    // Keeps an offset only if the zone has it at the resulting instant. If clocks go from 7200
    // back to 3600 at T, local T+5400 gives T-1800 and T+1800, and both hold. If they go from 3600
    // to 7200 instead, neither does, and the list stays empty.
    if (offset_at(zone, instant) == offset) candidates.push_back(instant);
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  return candidates;
}

std::int64_t start_of_local_day(ZoneRef zone, std::int64_t day) {
  const std::int64_t midnight = day * kSecondsPerDay;
  const auto candidates = local_candidates(zone, midnight);
  // Where midnight occurs twice, the day begins at the earlier one.
  if (!candidates.empty()) return candidates.front();
  // Midnight falls in a gap: the day begins with the change that skips it.
  for (const std::int64_t change : changes_within(zone, midnight - kReach, midnight + kReach)) {
    // The two sums are the wall times just before and just after the change; the times from the
    // first up to but not including the second are skipped.
    if (change + offset_at(zone, change - 1) <= midnight && midnight < change + offset_at(zone, change)) return change;
  }
  return midnight - offset_at(zone, midnight);
}

std::string_view release() { return table::kRelease; }

}  // namespace tessavorin::zone_rules
