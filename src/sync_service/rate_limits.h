// Fixed-window rate limits kept in the database, so several service processes on one
// PostgreSQL database share them. Each check counts one hit in its own transaction.
#pragma once

#include <cstdint>
#include <string>

#include "sync_service/api_error.h"
#include "sync_service/database.h"

namespace tessavorin::sync_service {

struct RateLimit {
  const char* name;        // bucket prefix, e.g. "login-address"
  std::int64_t hits;       // allowed hits per window
  std::int64_t window_ms;
};

// Counts one hit in the bucket `limit.name` + ":" + `key`; RATE_LIMITED (429, with the seconds
// until the window ends) when the window already held `limit.hits`. Storage failures are
// STORAGE_IO or STORAGE_BUSY.
ApiResult<void> count_hit(Database& database, const RateLimit& limit, const std::string& key, std::int64_t now_ms);

}  // namespace tessavorin::sync_service
