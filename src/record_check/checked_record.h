// What the experience rules read of a record whose version 1 members already passed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "record_check/time_values.h"

namespace tessavorin::record_check {

struct CheckedSchedule {
  std::string kind;  // "none", "date", "allDay" or "timed"
  std::int64_t start_day = 0;      // allDay: the day number of startDate
  std::int64_t end_day = 0;        // allDay: the day number of endDateExclusive
  std::int64_t start = 0;          // timed: epoch seconds
  std::optional<CheckedZone> zone;  // timed
};

struct CheckedRecord {
  std::string id;  // lower case
  std::string kind;
  CheckedSchedule schedule;
  bool has_recurrence = false;
  bool google_enabled = false;
  bool has_reminder_minutes = false;
  std::string reminder_channel;
};

// Checks the experience of a version 2 record against its checked version 1 members.
void check_experience(const nlohmann::json& value, const CheckedRecord& record);

}  // namespace tessavorin::record_check
