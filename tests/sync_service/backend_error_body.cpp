/*
 * Checks an error body in a fixed order: object shape, member names, code, field, then params. The
 * first broken rule decides the returned field name, so a body with both a bad code and bad params
 * yields "error", not "error.params". Callers unwrap an enclosing "error" member first, since the
 * check itself accepts no such member.
 */
#include "backend_error_body.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "sync_service/request_body.h"

namespace tessavorin::sync_service::testing {
namespace {

// The size is spelled out, so a 31st code does not compile; removing one without lowering 30 would
// leave an empty entry that matches an empty code.
constexpr std::array<std::string_view, 30> kCodes = {
    "INVALID_INPUT",      "INVALID_UUID",       "INVALID_DATE",         "INVALID_INSTANT",
    "INVALID_TIME_ZONE",  "INVALID_TIME_RANGE", "AMBIGUOUS_LOCAL_TIME", "NONEXISTENT_LOCAL_TIME",
    "INVALID_RECURRENCE", "EXPANSION_LIMIT",    "INVALID_URL",          "UNAUTHENTICATED",
    "INVALID_CREDENTIALS", "RATE_LIMITED",      "FORBIDDEN",            "MUTATION_REUSED",
    "VERSION_CONFLICT",   "CURSOR_EXPIRED",     "NOT_CONFIGURED",       "NETWORK_ERROR",
    "REAUTHORIZATION_REQUIRED", "PROVIDER_CONFLICT", "RETRY_EXHAUSTED", "CAS_CONFLICT",
    "COMMIT_ID_REUSED",   "SCHEMA_UNSUPPORTED", "STORAGE_BUSY",         "STORAGE_IO",
    "INVALID_VERIFICATION_CODE", "REGISTRATION_UNAVAILABLE"};

// Compares plain ASCII ranges, so locale plays no part and accented letters are refused. The empty
// test must precede front().
bool is_param_key(std::string_view key) {
  if (key.empty() || key.size() > 40) return false;
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(key.front())) return false;
  return std::all_of(key.begin() + 1, key.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

}  // namespace

// Returns a reference into the argument, so a temporary body must outlive the use of the result.
const nlohmann::json& error_member_or_body(const nlohmann::json& body) {
  if (body.is_object() && body.contains("error")) return body["error"];
  return body;
}

std::optional<std::string> check_backend_error_body(const nlohmann::json& body) {
  if (!body.is_object()) return "error";
  for (const auto& [name, value] : body.items()) {
    if (name != "code" && name != "field" && name != "params") return "error";
  }
  const auto code = body.find("code");
  // The type test comes before get, which throws on a value that is not text.
  if (code == body.end() || !code->is_string() ||
      std::find(kCodes.begin(), kCodes.end(), code->get<std::string>()) == kCodes.end()) {
    return "error";
  }
  if (const auto field = body.find("field"); field != body.end()) {
    if (!field->is_string() || utf16_units(field->get<std::string>()) > 100) return "error";
  }
  if (const auto params = body.find("params"); params != body.end()) {
    if (!params->is_object() || params->size() > 10) return "error.params";
    for (const auto& [key, value] : params->items()) {
      if (!is_param_key(key)) return "error.params";
      // Booleans, null, arrays and nested objects fall through to the number test and are refused
      // there.
      if (value.is_string()) {
        if (utf16_units(value.get<std::string>()) > 300) return "error.params";
      } else if (!value.is_number() || !std::isfinite(value.get<double>())) {
        return "error.params";
      }
    }
  }
  return std::nullopt;
}

}  // namespace tessavorin::sync_service::testing
