// Record sync: push and pull of an account's records under protocols 1 and 2.
//
// Each push is one transaction that first locks the account's row and reserves one change
// number per mutation, so change numbers are taken in commit order and a puller that has seen
// number n has seen every commit below it. Records are keyed by (account, record id); an
// applied change gets version base + 1. A mutation id is applied at most once: resending it
// with the same canonical request answers "duplicate" with the version it produced, with
// another request "rejected" with MUTATION_REUSED. Content is stored and returned as canonical
// JSON. Protocol 1 never sees records of schema version 2.
//
// Thread-safe.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "sync_service/api_error.h"
#include "sync_service/auth_service.h"
#include "sync_service/database.h"
#include "sync_service/service_clock.h"

namespace tessavorin::sync_service {

inline constexpr std::size_t kMaxPushMutations = 100;
inline constexpr std::size_t kMaxPullRecords = 200;
inline constexpr std::size_t kMaxPullBytes = 4 * 1024 * 1024;
// Canonical bytes of one record's content.
inline constexpr std::size_t kMaxRecordBytes = 1024 * 1024;

class RecordSync {
 public:
  RecordSync(Database& database, ServiceClock& clock) : database_(database), clock_(clock) {}

  static nlohmann::json capabilities();
  ApiResult<nlohmann::json> push(const Caller& caller, int protocol, const std::string& body);
  ApiResult<nlohmann::json> pull(const Caller& caller, int protocol, const std::map<std::string, std::string>& query);

 private:
  Database& database_;
  ServiceClock& clock_;
};

// The lowercase form of UUID text as the page reads it (8-4-4-4-12 hexadecimal digits, version
// digit 1 to 8, variant digit 8, 9, a or b), or nullopt.
std::optional<std::string> page_uuid(std::string_view text);

// The value of a cursor as the page reads it ("0" or a digit 1-9 and at most 18 more digits,
// at most 9223372036854775807), or nullopt.
std::optional<std::int64_t> read_cursor(std::string_view text);

}  // namespace tessavorin::sync_service
