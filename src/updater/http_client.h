// HTTPS transfers with libcurl: a small GET for manifests and a streamed download into an
// open file with progress. Only https is spoken, also across redirects; TLS peers are always
// verified. Each call owns its handle; calls may run on any thread, several at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "updater/error.h"

namespace tessavorin::updater {

// Redirects followed before a transfer is given up.
inline constexpr long kMaxRedirects = 5;
// Longest wait for a connection, within the operation's own time-out.
inline constexpr std::chrono::milliseconds kConnectTimeout{10'000};

// How transfers reach servers. The trust store is the system's; `ca_file` replaces it and
// exists for tests with their own loopback server: the program's built-in configuration never
// names one.
struct Transport {
  std::string user_agent;
  std::string ca_file;
};

struct Response {
  long status = 0;
  std::string body;
};

// GET `url`: any status with its body, refused when the body exceeds `max_body_bytes`.
base::Expected<Response, Error> fetch(std::string_view url, const Transport& transport,
                                      std::chrono::milliseconds timeout, std::size_t max_body_bytes);

// Observes a download. `started` runs once, before any chunk, with the announced length
// (nullopt when unknown); `chunk` runs for each piece written. Both run on the downloading
// thread. Setting `*cancelled` stops the transfer soon.
struct DownloadObserver {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::size_t chunk_length)> chunk;
  const std::atomic<bool>* cancelled = nullptr;
};

// GET `url` into `fd` (written from its current offset); only status 200 is accepted and at
// most `max_bytes` are written. Answers the number of bytes written.
base::Expected<std::uint64_t, Error> download_to(std::string_view url, const Transport& transport,
                                                  std::chrono::milliseconds timeout, std::uint64_t max_bytes,
                                                  int fd, const DownloadObserver& observer);

}  // namespace tessavorin::updater
