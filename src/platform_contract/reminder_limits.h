// Limits of reminder plans, shared by the platform contract and the reminder journal's engine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessavorin::platform_contract {

// Reminder journal revisions stay below this bound (2^53 - 1): the contract accepts an expected
// revision only below it, and the engine refuses a change whose next revision would reach it.
inline constexpr std::uint64_t kRevisionBound = 9'007'199'254'740'991;

// At most this many reminders in a plan, ids in a cancel request and record generations.
inline constexpr std::size_t kMaxPlanItems = 256;
// A title has 1 to this many code points; a body at most kMaxBodyCodePoints.
inline constexpr std::size_t kMaxTitleCodePoints = 120;
inline constexpr std::size_t kMaxBodyCodePoints = 300;
// A reminder fires later than now and at most this many seconds (366 days) after it.
inline constexpr std::int64_t kMaxFireAheadSeconds = 31'622'400;

}  // namespace tessavorin::platform_contract
