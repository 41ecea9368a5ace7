// Fault rules of the development endpoints: make a request fail on demand, the way the page
// must survive. A rule names a method ("*" for any) and a path pattern under the public base
// ("*" matches any run of characters), whether it acts before the request is handled (nothing
// is committed) or after (the request's work is committed, then its answer is spoiled), how many
// matching requests it takes, and the fault:
//   {"kind":"status","status":503,"code":"NETWORK_ERROR"}  a failure status with a valid body
//   {"kind":"redirect"}             307 to the same path under the public base
//   {"kind":"invalidJson"}          200 with a body that is not JSON
//   {"kind":"invalidErrorBody","status":400}  an error body the page refuses
//   {"kind":"empty204"}             204 without a body
//   {"kind":"delay","ms":16000}     the answer comes that much later (past the page's 15 s)
//   {"kind":"reset"}                the connection closes without an answer
//   {"kind":"oversize","bytes":N}   200 with a JSON body of N bytes (default 16 MiB + 1)
//   after a push: {"kind":"omitResult"}, {"kind":"repeatResult"}, {"kind":"foreignOwner"}
//   after a pull: {"kind":"foreignOwner"}, {"kind":"cursorBack"}, {"kind":"moreForever"}
//
// Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sync_service/api_error.h"
#include "sync_service/http_exchange.h"

namespace tessavorin::sync_service {

struct FaultRule {
  std::string method;   // "GET", "POST" or "*"
  std::string pattern;  // path under the public base, "*" as wildcard
  bool after = false;
  int remaining = 1;
  nlohmann::json fault;  // {"kind": ..., parameters}
};

// Reads a rule from a development request body.
ApiResult<FaultRule> read_fault_rule(const nlohmann::json& body);

// True when `path` matches `pattern`, where "*" matches any run of characters.
bool path_matches(std::string_view pattern, std::string_view path);

class FaultRules {
 public:
  void add(FaultRule rule);
  void clear();
  // The fault of the first rule for (method, path, after) that still has uses; uses it once.
  std::optional<nlohmann::json> take(const std::string& method, const std::string& path, bool after);

 private:
  std::mutex mutex_;
  std::vector<FaultRule> rules_;  // guarded by mutex_
};

// The answer a fault gives in place of the request's own (before or after it), or nullopt
// when the fault only spoils the answer's body (see spoil) or only delays it. `location` is
// the public address of the request's path, for redirects.
std::optional<HttpResponse> fault_answer(const nlohmann::json& fault, const std::string& location);
// The milliseconds a "delay" fault waits; 0 for any other.
std::int64_t fault_delay_ms(const nlohmann::json& fault);
// Applies a reply-spoiling fault to a successful push or pull reply; false when the fault is
// not one of those.
// `sent_cursor` is the cursor a pull asked from.
bool spoil(const nlohmann::json& fault, std::int64_t sent_cursor, nlohmann::json& reply);

}  // namespace tessavorin::sync_service
