// The record check of the sync service: a record of schema version 1 or 2 (with its experience
// data) passes only when the page's record validation would accept it, and a refusal names the
// same code and field as the page's: the first failing rule, in the page's order, decides.
//
// Pure functions; thread-safe.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "base/expected.h"

namespace tessavorin::record_check {

struct RecordRefusal {
  std::string code;   // such as "INVALID_INPUT" or "INVALID_TIME_ZONE"
  std::string field;  // dot path of the offending member, list entries by index ("experience.related.0.recordId")
  bool operator==(const RecordRefusal&) const = default;
};

// Checks a record as JSON reading made it: numbers compare by value, so 1.0 counts as the
// integer 1, as it does for the page.
base::Expected<void, RecordRefusal> check_record(const nlohmann::json& record);

}  // namespace tessavorin::record_check
