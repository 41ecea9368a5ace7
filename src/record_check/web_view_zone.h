// Zones as the window's web view reads them: names and UTC offsets from the system's ICU, whose
// zone release can be older than the embedded table (ICU 72 on Debian 12 holds 2022e: no
// America/Ciudad_Juarez, daylight saving still in Mexico, none in Egypt). The page in the window
// judges records by these, so the record check reads every zone rule with both.
//
// Thread-safe: the name list is built once; every reading opens its own ICU calendar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavorin::record_check {

class WebViewZone {
 public:
  // The zone a name stands for, matched without regard to ASCII letter case as the web view
  // matches it; nullopt for a name the web view refuses.
  static std::optional<WebViewZone> find(std::string_view name);

  // The UTC offset, in seconds, at the instant (UTC epoch seconds).
  std::int32_t offset_at(std::int64_t instant) const;

  // The instants at which the clocks read `local` (wall clock counted as if it were UTC): none
  // in a gap, two (earlier first) in a fold, otherwise one.
  std::vector<std::int64_t> local_candidates(std::int64_t local) const;

  // The first instant of the local day `day` (days since 1970-01-01), also where its midnight
  // falls in a gap.
  std::int64_t start_of_local_day(std::int64_t day) const;

 private:
  explicit WebViewZone(std::u16string id) : id_(std::move(id)) {}

  std::u16string id_;
};

}  // namespace tessavorin::record_check
