/*
 * Reads fault rules from JSON, keeps them in a mutex-guarded list and turns a taken fault into an
 * effect on a request. read_fault_rule() checks the shape of a rule, add() stores it, and take()
 * hands out a copy of its fault and counts the use. Three functions then interpret that JSON by
 * its "kind": fault_answer() builds a substitute response, fault_delay_ms() gives a wait and
 * spoil() edits a push or pull reply in place. A kind that one of them does not handle gives
 * nullopt, 0 or false there.
 */
#include "sync_service/fault_rules.h"

#include <algorithm>

#include "json/read.h"

namespace tessavorin::sync_service {
namespace {

constexpr std::int64_t kDefaultDelayMs = 16000;
constexpr std::int64_t kMaxDelayMs = 120000;
constexpr std::int64_t kDefaultOversizeBytes = 16 * 1024 * 1024 + 1;
constexpr std::int64_t kMaxOversizeBytes = 64 * 1024 * 1024;
// An owner id that no account has: a UUID the service never makes (version 8).
constexpr const char* kForeignOwner = "00000000-0000-8000-8000-000000000000";

const std::vector<std::string> kKinds = {"status",   "redirect", "invalidJson", "invalidErrorBody", "empty204",
                                         "delay",    "reset",    "oversize",    "omitResult",       "repeatResult",
                                         "foreignOwner", "cursorBack", "moreForever"};

std::int64_t integer_member(const nlohmann::json& fault, const char* name, std::int64_t fallback) {
  const auto found = fault.find(name);
  if (found == fault.end() || !found->is_number_integer()) return fallback;
  return found->get<std::int64_t>();
}

}  // namespace

// Checks member by member and stops at the first bad one, passing its name to invalid_input().
// Members other than the five listed are refused; only "count" may be left out, which leaves the
// rule at one use.
ApiResult<FaultRule> read_fault_rule(const nlohmann::json& body) {
  if (!body.is_object() || !json::has_only_members(body, {"method", "path", "when", "count", "fault"})) {
    return invalid_input("body");
  }
  FaultRule rule;
  const auto* method = json::find_member(body, "method");
  const auto* method_text = method ? json::read_text(*method) : nullptr;
  if (!method_text || (*method_text != "GET" && *method_text != "POST" && *method_text != "*")) {
    return invalid_input("method");
  }
  rule.method = *method_text;
  const auto* path = json::find_member(body, "path");
  const auto* path_text = path ? json::read_text(*path) : nullptr;
  if (!path_text || (!path_text->starts_with("/") && !path_text->starts_with("*")) ||
      path_text->starts_with("/v1/dev/")) {
    return invalid_input("path");
  }
  rule.pattern = *path_text;
  const auto* when = json::find_member(body, "when");
  const auto* when_text = when ? json::read_text(*when) : nullptr;
  if (!when_text || (*when_text != "before" && *when_text != "after")) return invalid_input("when");
  rule.after = *when_text == "after";
  if (const auto* count = json::find_member(body, "count")) {
    const auto value = json::read_unsigned32(*count);
    if (!value || *value < 1 || *value > 1000) return invalid_input("count");
    rule.remaining = static_cast<int>(*value);
  }
  const auto* fault = json::find_member(body, "fault");
  const auto* kind = fault && fault->is_object() ? json::find_member(*fault, "kind") : nullptr;
  const auto* kind_text = kind ? json::read_text(*kind) : nullptr;
  if (!kind_text || std::find(kKinds.begin(), kKinds.end(), *kind_text) == kKinds.end()) return invalid_input("fault");
  if (*kind_text == "status") {
    // A missing or non-integer status reads as 0 and fails the range check, so a "status" rule has
    // to carry its own number from 400 to 599.
    const std::int64_t status = integer_member(*fault, "status", 0);
    if (status < 400 || status > 599) return invalid_input("fault");
  }
  rule.fault = *fault;
  return rule;
}

// Splits at the first star, compares the text before it literally and tries the rest of the
// pattern at each later position, the end of the path included, so a star may match nothing. For
// "/a*c" and "/abc" the head is "/a" and the rest "c" is tried on "bc", then on "c", which
// matches.
bool path_matches(std::string_view pattern, std::string_view path) {
  const auto star = pattern.find('*');
  if (star == std::string_view::npos) return pattern == path;
  const std::string_view head = pattern.substr(0, star);
  if (!path.starts_with(head)) return false;
  const std::string_view rest = pattern.substr(star + 1);
  for (std::size_t at = head.size(); at <= path.size(); ++at) {
    if (path_matches(rest, path.substr(at))) return true;
  }
  return false;
}

void FaultRules::add(FaultRule rule) {
  std::lock_guard lock(mutex_);
  rules_.push_back(std::move(rule));
}

void FaultRules::clear() {
  std::lock_guard lock(mutex_);
  rules_.clear();
}

std::optional<nlohmann::json> FaultRules::take(const std::string& method, const std::string& path, bool after) {
  std::lock_guard lock(mutex_);
  for (auto rule = rules_.begin(); rule != rules_.end(); ++rule) {
    if (rule->after != after || (rule->method != "*" && rule->method != method) || !path_matches(rule->pattern, path)) {
      continue;
    }
    // Copied out first, because erasing a rule on its last use destroys the fault it holds.
    nlohmann::json fault = rule->fault;
    if (--rule->remaining == 0) rules_.erase(rule);
    return fault;
  }
  return std::nullopt;
}

std::optional<HttpResponse> fault_answer(const nlohmann::json& fault, const std::string& location) {
  const std::string kind = fault.value("kind", "");
  HttpResponse response;
  if (kind == "status") {
    response.status = static_cast<int>(integer_member(fault, "status", 503));
    ApiError error{response.status, fault.value("code", response.status == 429 ? "RATE_LIMITED" : "NETWORK_ERROR"),
                   std::nullopt, std::nullopt, std::nullopt};
    // Replaces the NETWORK_ERROR default chosen above, while a code given in the fault still wins.
    if (response.status == 401) error.code = fault.value("code", "UNAUTHENTICATED");
    response.body = error_body(error).dump();
    if (response.status == 429) response.set_header("Retry-After", "1");
  } else if (kind == "redirect") {
    response.status = 307;
    response.set_header("Location", location);
    response.body = "{}";
  } else if (kind == "invalidJson") {
    response.body = "{\"results\": [";
  } else if (kind == "invalidErrorBody") {
    response.status = static_cast<int>(integer_member(fault, "status", 400));
    response.body = R"({"code":"NOT_A_PAGE_CODE","detail":"refused by the page"})";
  } else if (kind == "empty204") {
    response.status = 204;
  } else if (kind == "reset") {
    response.reset_connection = true;
  } else if (kind == "oversize") {
    const auto bytes = std::clamp<std::int64_t>(integer_member(fault, "bytes", kDefaultOversizeBytes), 16,
                                                kMaxOversizeBytes);
    // The text around the padding takes 14 bytes, 12 before and 2 after, so the body comes out at
    // exactly `bytes`. For 16 that is two x's; the lower clamp keeps the count from going
    // negative.
    response.body = "{\"padding\":\"" + std::string(static_cast<std::size_t>(bytes - 14), 'x') + "\"}";
  } else {
    return std::nullopt;
  }
  return response;
}

std::int64_t fault_delay_ms(const nlohmann::json& fault) {
  if (fault.value("kind", "") != "delay") return 0;
  return std::clamp<std::int64_t>(integer_member(fault, "ms", kDefaultDelayMs), 0, kMaxDelayMs);
}

// The reply's members decide which kinds apply: "results" marks a push and "records" a pull. A
// kind that applies returns true even when an empty list left nothing to change.
bool spoil(const nlohmann::json& fault, std::int64_t sent_cursor, nlohmann::json& reply) {
  const std::string kind = fault.value("kind", "");
  if (reply.contains("results")) {
    auto& results = reply["results"];
    if (kind == "omitResult") {
      // With no results, size() - 1 would wrap around to a huge index.
      if (!results.empty()) results.erase(results.size() - 1);
      return true;
    }
    if (kind == "repeatResult") {
      if (!results.empty()) results.push_back(results.front());
      return true;
    }
    if (kind == "foreignOwner") {
      for (auto& result : results) {
        if (result.contains("record")) result["record"]["ownerId"] = kForeignOwner;
      }
      return true;
    }
    return false;
  }
  if (reply.contains("records")) {
    if (kind == "foreignOwner") {
      for (auto& record : reply["records"]) record["ownerId"] = kForeignOwner;
      return true;
    }
    const std::int64_t cursor = sent_cursor;
    if (kind == "cursorBack") {
      // A pull sent from 7 is told to go on from 6, behind where it started; from 0 it stays at 0.
      reply["nextCursor"] = std::to_string(cursor > 0 ? cursor - 1 : 0);
      reply["hasMore"] = true;
      return true;
    }
    if (kind == "moreForever") {
      const std::int64_t next = std::stoll(reply.value("nextCursor", "0"));
      // The cursor moves past the sent one, so the pull seems to progress while more is still
      // promised: sent 7 with "7" in the reply gives "8", while "12" stays.
      reply["nextCursor"] = std::to_string(std::max(next, cursor + 1));
      reply["hasMore"] = true;
      return true;
    }
  }
  return false;
}

}  // namespace tessavorin::sync_service
