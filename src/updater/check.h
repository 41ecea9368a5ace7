// Asking the update endpoints whether a newer version exists. The endpoints are tried in
// order until one answers: 204 means no update, 200 carries a manifest whose entry for this
// platform is read; a version not above the running one is no update either.
//
// Blocking (network); thread-safe.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
#include "updater/error.h"
#include "updater/http_client.h"
#include "updater/manifest.h"

namespace tessavorin::updater {

struct CheckRequest {
  std::vector<std::string> endpoints;  // each must be https
  std::string current_version;         // a semantic version
  std::string platform_key;            // e.g. "linux-x86_64"
  std::chrono::milliseconds timeout;   // for the whole check, across endpoints
  Transport transport;
};

// The newer release, nullopt when there is none, or why the check failed.
base::Expected<std::optional<Release>, Error> check_for_update(const CheckRequest& request);

}  // namespace tessavorin::updater
