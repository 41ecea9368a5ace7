// Plan is the request record of "reminders_reconcile": the whole reminder plan of one
// workspace and the reminder-journal revision the page saw last. Members in declared order:
// "schemaVersion", "workspaceId", "expectedRevision", "items" (list of Reminder) and the
// optional "recordGenerations" (record id -> digest; missing and null both mean none, and
// none is left out when written back). The array form holds four or five values.
//
// Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform_contract/reminder_items.h"
#include "platform_fields/platform_error.h"
#include "platform_fields/record_codec.h"

namespace tessavorin::platform_contract {

struct Plan {
  std::uint32_t schema_version = 0;
  std::string workspace_id;
  std::uint64_t expected_revision = 0;
  std::vector<Reminder> items;
  std::optional<std::map<std::string, std::string>> record_generations;
};

const RecordDescription<Plan>& describe(std::type_identity<Plan>);

// Reads the request (taken over); its "items" are read as by parse_plan_reminders.
ReadResult<Plan> parse_plan_request(nlohmann::json&& request);

// The plan's rules, in order, against `now` (whole Unix seconds): "schemaVersion" 1;
// "workspaceId" a platform id; "expectedRevision" below the revision bound; at most 256 items;
// a record-generation map of at most 256 entries, each a platform id to 64 lowercase
// hexadecimal digits, naming every item's record; then per item: platform ids, an id not seen
// before, a title of 1 to 120 and a body of at most 300 code points, and a "fireAt" of exactly
// 20 bytes ending in "Z" that reads as an instant later than now and at most 366 days after it.
PlatformResult<void> check_reminder_plan(const Plan& plan, std::int64_t now);

nlohmann::json plan_to_json(const Plan& plan);

}  // namespace tessavorin::platform_contract
