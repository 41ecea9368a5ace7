// validate_widget_snapshot holds every limit of a widget snapshot and every rule that ties its
// members together: the head, the labels, the months, the coverage and list sizes, each item,
// each day (one per covered date, in order) and the upcoming positions. The first rule that
// fails ends the check with "INVALID_INPUT". Needs no clock and no state.
//
// Pure function; thread-safe.
#pragma once

#include <cstddef>

#include "platform_contract/widget_snapshot.h"
#include "platform_fields/platform_error.h"

namespace tessavorin::platform_contract {

inline constexpr std::size_t kMaxWidgetMonths = 8;
inline constexpr std::size_t kMaxWidgetDays = 140;
inline constexpr std::size_t kMaxWidgetItems = 640;
inline constexpr std::size_t kMaxWidgetUpcoming = 24;
inline constexpr std::size_t kMaxWidgetDayItems = 4;
inline constexpr std::size_t kWidgetWeekdays = 7;
inline constexpr std::size_t kMaxTimeZoneBytes = 64;

PlatformResult<void> validate_widget_snapshot(const WidgetSnapshot& snapshot);

}  // namespace tessavorin::platform_contract
