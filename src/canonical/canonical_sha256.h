// SHA-256 (FIPS 180-4, from libsodium) as 64 lowercase hexadecimal characters: of raw bytes,
// and of a value's canonical JSON, the digest that names a commit's content. Pure functions;
// thread-safe.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/expected.h"
#include "canonical/canonical_json.h"

namespace tessavorin::canonical {

// The digest of `bytes`, two hexadecimal digits per digest byte, most significant first.
std::string sha256_hex(std::string_view bytes);

// The digest of the canonical text of `value` (written without a cap).
base::Expected<std::string, Refusal> canonical_sha256_hex(const nlohmann::json& value);

}  // namespace tessavorin::canonical
