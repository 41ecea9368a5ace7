// Reading an update manifest: {"version", "notes", "pub_date", "platforms": {"<os>-<arch>":
// {"url", "signature"}}}, where "signature" is the Base64 of a minisign signature file's
// text. The manifest is read first; only this build's platform entry is then taken from it,
// and an entry without an https "url" or a readable "signature" is refused.
//
// Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/expected.h"
#include "updater/error.h"
#include "updater/minisign.h"
#include "updater/version.h"

namespace tessavorin::updater {

// Largest manifest read; a longer answer is refused.
inline constexpr std::size_t kMaxManifestBytes = 1024 * 1024;
// Deepest nesting read in a manifest.
inline constexpr std::size_t kMaxManifestDepth = 16;
// Longest "signature" member: the Base64 of the longest signature file read.
inline constexpr std::size_t kMaxSignatureBase64Bytes = (minisign::kMaxFileTextBytes + 2) / 3 * 4;

struct Manifest {
  Version version;
  std::string notes;                    // empty when absent
  std::optional<std::string> pub_date;  // as given
  nlohmann::json platforms;             // an object
};

struct Release {
  Version version;
  std::string notes;                    // empty when absent
  std::optional<std::string> pub_date;  // as given
  std::string url;                      // https
  std::string signature;                // the signature file's text
};

base::Expected<Manifest, Error> read_manifest(std::string_view text);

// The release of `manifest` for the platform `platform_key`.
base::Expected<Release, Error> release_for(const Manifest& manifest, std::string_view platform_key);

}  // namespace tessavorin::updater
