/*
 * Answers zone questions from ICU's data: the offset at an instant, the instants of a local time
 * and the start of a local day. A WebViewZone keeps just the ICU id that find looked up; its
 * methods each open a Calendar of their own, because reading one moves its position. candidates_of
 * does the main work, trying the offsets in force around a local time. The table of names is built
 * on first use and then shared.
 */
#include "record_check/web_view_zone.h"

#include <unicode/ucal.h>
#include <unicode/uenum.h>

#include <algorithm>
#include <map>
#include <memory>

namespace tessavorin::record_check {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// No zone's clocks are a day or more from UTC, so every reading of a local time lies within
// this distance of it.
constexpr std::int64_t kReach = kSecondsPerDay + 3600;

std::string folded(std::u16string_view name) {
  std::string text;
  for (const char16_t c : name) text.push_back(c < 0x80 ? static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c) : '\x80');
  return text;
}

// Lowercases ASCII letters alone and must agree with the overload above, which makes the keys:
// "europe/PARIS" then finds "Europe/Paris".
std::string folded(std::string_view name) {
  std::string text(name);
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return text;
}

// Every zone id ICU lists, by its folded name.
const std::map<std::string, std::u16string, std::less<>>& icu_names() {
  // Built once, under the language's guard for static locals, and never freed, so the reference
  // stays valid until the program ends.
  static const auto* const by_name = [] {
    auto* built = new std::map<std::string, std::u16string, std::less<>>();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UEnumeration, decltype(&uenum_close)> ids(
        ucal_openTimeZoneIDEnumeration(UCAL_ZONE_TYPE_ANY, nullptr, nullptr, &status), uenum_close);
    // With no enumeration the table stays empty, and find then knows no zone.
    if (U_FAILURE(status)) return built;
    int32_t length = 0;
    while (const UChar* id = uenum_unext(ids.get(), &length, &status)) {
      if (U_FAILURE(status)) break;
      const std::u16string text(reinterpret_cast<const char16_t*>(id), static_cast<std::size_t>(length));
      built->emplace(folded(std::u16string_view(text)), text);
    }
    return built;
  }();
  return *by_name;
}

// An ICU calendar of one zone, for the readings of one operation.
class Calendar {
 public:
  explicit Calendar(const std::u16string& id) {
    UErrorCode status = U_ZERO_ERROR;
    calendar_ = ucal_open(reinterpret_cast<const UChar*>(id.data()), static_cast<int32_t>(id.size()), "", UCAL_GREGORIAN,
                          &status);
    if (U_FAILURE(status)) calendar_ = nullptr;
  }
  // The calendar is closed by its owner; a copy would close it a second time.
  Calendar(const Calendar&) = delete;
  Calendar& operator=(const Calendar&) = delete;
  ~Calendar() {
    if (calendar_) ucal_close(calendar_);
  }

  std::int32_t offset_at(std::int64_t instant) {
    if (!calendar_) return 0;
    UErrorCode status = U_ZERO_ERROR;
    ucal_setMillis(calendar_, static_cast<UDate>(instant) * 1000.0, &status);
    // ICU gives the standard offset and the saving separately, in milliseconds; the clock runs by
    // their sum.
    const std::int32_t milliseconds = ucal_get(calendar_, UCAL_ZONE_OFFSET, &status) + ucal_get(calendar_, UCAL_DST_OFFSET, &status);
    return U_FAILURE(status) ? 0 : milliseconds / 1000;
  }

  std::vector<std::int64_t> changes_within(std::int64_t from, std::int64_t to) {
    std::vector<std::int64_t> found;
    if (!calendar_) return found;
    UErrorCode status = U_ZERO_ERROR;
    ucal_setMillis(calendar_, static_cast<UDate>(from) * 1000.0, &status);
    // Inclusive for the first step, so a change exactly at `from` is found; later steps exclude
    // their start, or the same change would come back without end.
    UTimeZoneTransitionType kind = UCAL_TZ_TRANSITION_NEXT_INCLUSIVE;
    UDate next = 0;
    while (U_SUCCESS(status) && ucal_getTimeZoneTransitionDate(calendar_, kind, &next, &status) && U_SUCCESS(status)) {
      const auto instant = static_cast<std::int64_t>(next / 1000.0);
      if (instant > to) break;
      // ICU also lists changes of the split between standard time and saving alone.
      if (offset_at(instant - 1) != offset_at(instant)) found.push_back(instant);
      // offset_at has moved the calendar, so it must be set back to this change before the next
      // one is asked for.
      ucal_setMillis(calendar_, next, &status);
      kind = UCAL_TZ_TRANSITION_NEXT;
    }
    return found;
  }

 private:
  UCalendar* calendar_ = nullptr;
};

std::vector<std::int64_t> candidates_of(Calendar& calendar, std::int64_t local) {
  // The offset at the start of the window and the one after each change are the offsets that can
  // apply.
  std::vector<std::int32_t> offsets{calendar.offset_at(local - kReach)};
  for (const std::int64_t change : calendar.changes_within(local - kReach, local + kReach)) {
    offsets.push_back(calendar.offset_at(change));
  }
  std::vector<std::int64_t> candidates;
  for (const std::int32_t offset : offsets) {
    const std::int64_t instant = local - offset;
    // An offset counts if it is in force at the instant it leads to. Say it falls from 7200 to
    // 3600 at instant 3600: local 9000 gives 1800 and 5400, both kept, a fold. If it rises from
    // 3600 to 7200 there, 5400 and 1800 both fail, a gap.
    if (calendar.offset_at(instant) == offset) candidates.push_back(instant);
  }
  // Offsets were tried in order of time, which need not sort the instants, and one that returns
  // within the window gives the same instant twice.
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  return candidates;
}

}  // namespace

std::optional<WebViewZone> WebViewZone::find(std::string_view name) {
  const auto& names = icu_names();
  const auto found = names.find(folded(name));
  if (found == names.end()) return std::nullopt;
  return WebViewZone(found->second);
}

std::int32_t WebViewZone::offset_at(std::int64_t instant) const {
  Calendar calendar(id_);
  return calendar.offset_at(instant);
}

std::vector<std::int64_t> WebViewZone::local_candidates(std::int64_t local) const {
  Calendar calendar(id_);
  return candidates_of(calendar, local);
}

std::int64_t WebViewZone::start_of_local_day(std::int64_t day) const {
  Calendar calendar(id_);
  const std::int64_t midnight = day * kSecondsPerDay;
  const auto candidates = candidates_of(calendar, midnight);
  // In a fold around midnight the day starts at the first of the two readings.
  if (!candidates.empty()) return candidates.front();
  // Midnight falls in a gap: the day begins with the change that skips it.
  for (const std::int64_t change : calendar.changes_within(midnight - kReach, midnight + kReach)) {
    // The change skips the local times from its old reading up to, but not including, its new one.
    // With a change at 10800 from offset -10800 to -7200, these are 0 to 3600, so midnight 0 is
    // skipped and the day starts at 10800.
    if (change + calendar.offset_at(change - 1) <= midnight && midnight < change + calendar.offset_at(change)) return change;
  }
  return midnight - calendar.offset_at(midnight);
}

}  // namespace tessavorin::record_check
