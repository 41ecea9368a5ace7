/*
 * Takes a command name with its raw JSON and returns either a newly written, validated request or
 * a refusal. parse_platform_request measures the value first, then finds the name in a table that
 * pairs it with a branch function. Branches for the platform's own records go through normalize,
 * which reads, checks and writes in that order. The two session branches spell these steps out,
 * since their scope check returns a new scope that the later steps must use in place of the one
 * sent.
 */
#include "platform_contract/platform_request_gate.h"

#include <array>
#include <string>

#include "canonical/canonical_json.h"
#include "platform_contract/cancel_request.h"
#include "platform_contract/reminder_plan.h"
#include "platform_contract/status_request.h"
#include "platform_contract/version_request.h"
#include "platform_contract/widget_snapshot.h"
#include "platform_contract/widget_snapshot_validation.h"
#include "platform_fields/read_error.h"
#include "session_rules/session_records.h"
#include "session_rules/session_validation.h"

namespace tessavorin::platform_contract {
namespace {

using Normalized = PlatformResult<nlohmann::json>;

// Reads with `read`, checks with `check`, writes with `write`: the steps of every branch.
template <class Read, class Check, class Write>
Normalized normalize(nlohmann::json&& request, Read read, Check check, Write write) {
  // Some readers return a ReadResult and others a PlatformResult, so only success is tested and
  // the reader's own error is replaced by the uniform one.
  auto record = read(std::move(request));
  if (!record) return fail(PlatformError::invalid_input());
  if (auto valid = check(*record); !valid) return fail(valid.error());
  // Writing from the record, not from the incoming JSON, is what keeps undeclared content and the
  // array form out of the result.
  return write(*record);
}

Normalized version_branch(nlohmann::json&& request, std::int64_t) {
  return normalize(std::move(request), parse_version_request, check_version_request, version_request_to_json);
}

Normalized status_branch(nlohmann::json&& request, std::int64_t) {
  return normalize(std::move(request), parse_status_request, check_status_request, status_request_to_json);
}

Normalized cancel_branch(nlohmann::json&& request, std::int64_t) {
  return normalize(std::move(request), parse_cancel_request, check_cancel_request, cancel_request_to_json);
}

Normalized reconcile_branch(nlohmann::json&& request, std::int64_t now) {
  // The plan check also needs the clock; the lambda binds it so that normalize still sees a check
  // of one argument.
  return normalize(
      std::move(request), parse_plan_request, [now](const Plan& plan) { return check_reminder_plan(plan, now); },
      plan_to_json);
}

Normalized widget_publish_branch(nlohmann::json&& request, std::int64_t) {
  return normalize(std::move(request), parse_widget_snapshot, validate_widget_snapshot, widget_snapshot_to_json);
}

// "session_read" and "session_delete": the same record, rules and writer; the clock is not used.
Normalized session_scope_branch(nlohmann::json&& request, std::int64_t) {
  auto scope = session_rules::parse_scope(std::move(request));
  if (!scope) return fail(PlatformError::invalid_input());
  // The validator takes the scope over and hands a normalized one back. Only that one is written,
  // so the output can differ from the text sent.
  auto normalized = session_rules::validate_session_scope(std::move(*scope));
  if (!normalized) return fail(normalized.error());
  return session_rules::scope_to_json(*normalized);
}

// "session_write": the scope rules first, then the session rules against the normalized scope.
Normalized session_write_branch(nlohmann::json&& request, std::int64_t now) {
  auto write = session_rules::parse_session_write_request(std::move(request));
  if (!write) return fail(PlatformError::invalid_input());
  auto [scope, session] = session_rules::split_session_write(std::move(*write));
  auto normalized = session_rules::validate_session_scope(std::move(scope));
  if (!normalized) return fail(normalized.error());
  if (auto valid = session_rules::validate_session(*normalized, session, now); !valid) return fail(valid.error());
  // The halves are joined again with the normalized scope in place of the original, giving one
  // write request as before the split.
  return session_rules::session_write_to_json(session_rules::join_session_write(std::move(*normalized), std::move(session)));
}

// A plain function pointer is enough because the branches share one signature; those that need no
// clock leave that parameter unnamed.
struct Branch {
  std::string_view name;
  Normalized (*run)(nlohmann::json&& request, std::int64_t now);
};

// Commands with the same record share a branch, as the last two do. A name without an entry is
// refused, so a new command must be added here.
constexpr std::array kBranches = {
    Branch{"session_read", session_scope_branch},
    Branch{"session_write", session_write_branch},
    Branch{"widget_publish", widget_publish_branch},
    Branch{"session_delete", session_scope_branch},
    Branch{"reminders_status", status_branch},
    Branch{"reminders_cancel", cancel_branch},
    Branch{"reminders_reconcile", reconcile_branch},
    Branch{"widget_take_activation", version_branch},
    Branch{"native_request_notification_permission", version_branch},
};

// The size gate: canonical JSON within the cap, nesting within 64 levels, numbers integral and
// of magnitude at most 2^53 - 1. The text only measures and is thrown away.
bool passes_size_gate(const nlohmann::json& request, std::uint64_t cap) {
  std::string scratch;
  return canonical::write_canonical_json(request, 0, cap, scratch).has_value();
}

}  // namespace

PlatformResult<nlohmann::json> parse_platform_request(std::string_view name, nlohmann::json&& request,
                                                      std::int64_t now) {
  // Released on every path, refused or not.
  nlohmann::json owned = std::move(request);
  // The cap is chosen before the name is known to exist. A request of 300,000 canonical bytes
  // passes for "widget_publish" (cap 524,288) but is refused under another name (cap 262,144).
  const std::uint64_t cap = name == "widget_publish" ? kWidgetPublishCapBytes : kPlatformRequestCapBytes;
  // Measuring has to come before the branch, because the branch consumes the value.
  if (!passes_size_gate(owned, cap)) return fail(PlatformError::invalid_input());
  for (const Branch& branch : kBranches) {
    if (branch.name == name) return branch.run(std::move(owned), now);
  }
  return fail(PlatformError::invalid_input());
}

}  // namespace tessavorin::platform_contract
