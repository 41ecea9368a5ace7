/*
 * Keeps a clock as an offset from the system time and formats instants as UTC text.
 */
#include "sync_service/service_clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace tessavorin::sync_service {
namespace {

std::int64_t system_now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::int64_t ServiceClock::now_ms() const { return system_now_ms() + offset_ms_.load(); }

// Stores a difference, not a frozen time, so the clock keeps running from the new instant.
void ServiceClock::set_now(std::int64_t now_ms) { offset_ms_.store(now_ms - system_now_ms()); }

void ServiceClock::reset() { offset_ms_.store(0); }

std::string format_instant(std::int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[64];
  // Seconds and milliseconds are split from one value: 1005 gives second 1 and ".005".
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(ms % 1000));
  return text;
}

}  // namespace tessavorin::sync_service
