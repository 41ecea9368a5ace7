// The reminder rules of a version 2 record: relative and scheduled rules and their set.
#pragma once

#include <nlohmann/json.hpp>

#include "record_check/checked_record.h"

namespace tessavorin::record_check {

void check_reminder_set(const nlohmann::json& value, const CheckedRecord& record);

}  // namespace tessavorin::record_check
