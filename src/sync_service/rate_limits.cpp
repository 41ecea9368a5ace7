/*
 * Counts a hit with a single upsert that starts, restarts or increments the bucket's row and
 * returns it, so hits arriving together are serialized by the database and none is lost.
 */
#include "sync_service/rate_limits.h"

namespace tessavorin::sync_service {

ApiResult<void> count_hit(Database& database, const RateLimit& limit, const std::string& key, std::int64_t now_ms) {
  const std::string bucket = std::string(limit.name) + ":" + key;
  const std::int64_t stale_before = now_ms - limit.window_ms;
  auto counted = with_transaction<DbRows>(database, [&](Connection& c) {
    return c.query(
        "INSERT INTO rate_limits (bucket, window_start, hits) VALUES (?, ?, 1) "
        "ON CONFLICT (bucket) DO UPDATE SET "
        "hits = CASE WHEN rate_limits.window_start <= ? THEN 1 ELSE rate_limits.hits + 1 END, "
        "window_start = CASE WHEN rate_limits.window_start <= ? THEN ? ELSE rate_limits.window_start END "
        "RETURNING window_start, hits",
        {bucket, now_ms, stale_before, stale_before, now_ms});
  });
  if (!counted) return counted.error().kind == DbError::Kind::Busy ? storage_busy() : storage_failure();
  if (counted->empty()) return storage_failure();
  const auto& row = counted->front();
  // The count includes this hit. Refused hits are counted too but leave window_start alone, so
  // they do not lengthen the wait.
  if (row.integer(1) <= limit.hits) return {};
  // A 60000 ms window begun at 10000 leaves 44500 ms at 25500, rounded up to 45 seconds.
  const std::int64_t wait_ms = row.integer(0) + limit.window_ms - now_ms;
  ApiError error{429, "RATE_LIMITED", std::nullopt, std::nullopt, static_cast<int>(std::max<std::int64_t>(1, (wait_ms + 999) / 1000))};
  return base::unexpected(error);
}

}  // namespace tessavorin::sync_service
