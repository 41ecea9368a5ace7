/*
 * Walks the configured endpoints under one shared deadline and turns the first usable answer into
 * a release or "no update". Transport failures and unexpected statuses move on to the next
 * endpoint, while a manifest, good or bad, settles the check.
 */
#include "updater/check.h"

#include "updater/https_url.h"
#include "updater/version.h"

namespace tessavorin::updater {

namespace {

constexpr long kHttpOk = 200;
constexpr long kHttpNoContent = 204;

}  // namespace

base::Expected<std::optional<Release>, Error> check_for_update(const CheckRequest& request) {
  const auto current = parse_version(request.current_version);
  if (!current) return base::unexpected(Error{ErrorKind::BadManifest, "the running version is not a semantic version"});
  if (request.endpoints.empty()) return base::unexpected(Error{ErrorKind::InsecureUrl, "no update endpoint is configured"});
  // All endpoints are checked before the first request, so one bad entry fails the check even if
  // an earlier one would have answered.
  for (const std::string& endpoint : request.endpoints) {
    if (!is_https_url(endpoint)) return base::unexpected(Error{ErrorKind::InsecureUrl, "an update endpoint is not https"});
  }

  using Clock = std::chrono::steady_clock;
  // With a 10 s timeout, an endpoint that fails after 7 s leaves the next one 3 s.
  const Clock::time_point deadline = Clock::now() + request.timeout;
  // Holds the latest failure, which is what the caller sees when every endpoint fails.
  Error last{ErrorKind::Network, "no update endpoint answered"};
  for (const std::string& endpoint : request.endpoints) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return base::unexpected(Error{ErrorKind::TimedOut, "the request timed out"});
    auto response = fetch(endpoint, request.transport, left, kMaxManifestBytes);
    if (!response) {
      last = response.error();
      continue;
    }
    if (response->status == kHttpNoContent) return std::optional<Release>();
    if (response->status != kHttpOk) {
      last = Error{ErrorKind::HttpStatus, "the update server answered with status " + std::to_string(response->status)};
      continue;
    }
    auto manifest = read_manifest(response->body);
    if (!manifest) return base::unexpected(manifest.error());
    if (compare_versions(manifest->version, *current) <= 0) return std::optional<Release>();
    // Looked up only for a newer version, so a missing platform entry does not matter otherwise.
    auto release = release_for(*manifest, request.platform_key);
    if (!release) return base::unexpected(release.error());
    return std::optional<Release>(std::move(*release));
  }
  return base::unexpected(std::move(last));
}

}  // namespace tessavorin::updater
