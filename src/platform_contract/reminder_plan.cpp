/*
 * Reads, checks and writes the reminder plan of a workspace. Reading settles shape only;
 * check_reminder_plan then tests the plan-wide limits, the generation map and the items one by
 * one, stopping at the first fault. The checks leave the plan unchanged, so plan_to_json
 * afterwards writes the values that were read.
 */
#include "platform_contract/reminder_plan.h"

#include <string_view>
#include <unordered_set>

#include "platform_contract/reminder_limits.h"
#include "platform_fields/field_rules.h"
#include "platform_fields/rfc3339.h"

namespace tessavorin::platform_contract {
namespace {

constexpr std::array kPlanMembers = {
    required_member<&Plan::schema_version>("schemaVersion"),
    required_member<&Plan::workspace_id>("workspaceId"),
    required_member<&Plan::expected_revision>("expectedRevision"),
    required_member<&Plan::items>("items"),
    omittable_member<&Plan::record_generations>("recordGenerations"),
};
// The minimum of 4 counts the required members, so the array form may stop before
// "recordGenerations".
constexpr auto kPlanDescription = describe_record<Plan>("Plan", kPlanMembers, 4);

// A fire time is written exactly as "YYYY-MM-DDThh:mm:ssZ".
constexpr std::size_t kFireAtBytes = 20;

PlatformResult<void> check_record_generations(const std::map<std::string, std::string>& generations,
                                              const std::vector<Reminder>& items) {
  if (generations.size() > kMaxPlanItems) return fail(PlatformError::invalid_input());
  for (const auto& [record_id, generation] : generations) {
    if (auto id = check_platform_id(record_id); !id) return id;
    if (!is_lowercase_sha256_hex(generation)) return fail(PlatformError::invalid_input());
  }
  // Coverage runs one way: with valid entries, items for records A and B pass with a map of A, B
  // and C, but not with a map of A alone.
  for (const Reminder& item : items) {
    if (!generations.contains(item.record_id)) return fail(PlatformError::invalid_input());
  }
  return {};
}

// The window excludes now and includes its far end: with now = 1,000, instants from 1,001 to
// 31,623,400 pass.
PlatformResult<void> check_fire_at(std::string_view fire_at, std::int64_t now) {
  // The size test comes first, so back() is never called on an empty text. Together the two tests
  // shut out fractional seconds and numeric offsets such as "+00:00".
  if (fire_at.size() != kFireAtBytes || fire_at.back() != 'Z') return fail(PlatformError::invalid_input());
  const auto instant = parse_rfc3339(fire_at);
  if (!instant) return fail(PlatformError::invalid_input());
  // An instant's seconds lie within a few thousand years of 1970, so this difference cannot overflow.
  return require(instant->unix_seconds > now && instant->unix_seconds - kMaxFireAheadSeconds <= now);
}

}  // namespace

const RecordDescription<Plan>& describe(std::type_identity<Plan>) { return kPlanDescription; }

ReadResult<Plan> parse_plan_request(nlohmann::json&& request) { return read_record<Plan>(std::move(request)); }

PlatformResult<void> check_reminder_plan(const Plan& plan, std::int64_t now) {
  if (plan.schema_version != 1) return fail(PlatformError::invalid_input());
  if (auto id = check_platform_id(plan.workspace_id); !id) return id;
  if (plan.expected_revision >= kRevisionBound) return fail(PlatformError::invalid_input());
  if (plan.items.size() > kMaxPlanItems) return fail(PlatformError::invalid_input());
  // A plan without a map skips the coverage rule; a map that is present but empty passes only if
  // the plan has no items.
  if (plan.record_generations) {
    if (auto generations = check_record_generations(*plan.record_generations, plan.items); !generations) {
      return generations;
    }
  }
  std::unordered_set<std::string_view> seen_ids;
  seen_ids.reserve(plan.items.size());
  for (const Reminder& item : plan.items) {
    if (auto id = check_platform_id(item.id); !id) return id;
    if (auto record_id = check_platform_id(item.record_id); !record_id) return record_id;
    // Only the item id must be unique; several reminders may belong to the same record.
    if (!seen_ids.insert(item.id).second) return fail(PlatformError::invalid_input());
    // Lengths count code points, not bytes, so a title of 120 three-byte characters (360 bytes)
    // still fits.
    const std::size_t title_length = count_code_points(item.title);
    if (title_length < 1 || title_length > kMaxTitleCodePoints) return fail(PlatformError::invalid_input());
    if (count_code_points(item.body) > kMaxBodyCodePoints) return fail(PlatformError::invalid_input());
    if (auto fire_at = check_fire_at(item.fire_at, now); !fire_at) return fire_at;
  }
  return {};
}

nlohmann::json plan_to_json(const Plan& plan) { return write_record(plan); }

}  // namespace tessavorin::platform_contract
