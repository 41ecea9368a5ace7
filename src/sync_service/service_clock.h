// The service's clock: the system time in milliseconds since the epoch, plus an offset that
// only the development clock endpoint changes. Thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace tessavorin::sync_service {

class ServiceClock {
 public:
  std::int64_t now_ms() const;
  // Development only: moves the clock so that now_ms() answers `now_ms` at this moment.
  void set_now(std::int64_t now_ms);
  // Development only: back to the system time.
  void reset();

 private:
  std::atomic<std::int64_t> offset_ms_{0};
};

// RFC 3339 text of an instant in UTC with milliseconds, "2026-01-02T03:04:05.678Z".
// Precondition: the instant lies in the years 1970 to 9999.
std::string format_instant(std::int64_t ms);

}  // namespace tessavorin::sync_service
