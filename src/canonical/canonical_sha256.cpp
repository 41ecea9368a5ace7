/*
 * Hashes bytes in one libsodium call and formats the digest as text; a JSON value is first written
 * canonically, so 1 and 1.0 share a digest.
 */
#include "canonical/canonical_sha256.h"

#include <array>

#include <sodium.h>

namespace tessavorin::canonical {

std::string sha256_hex(std::string_view bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest;
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  // One extra character for the terminator sodium_bin2hex writes; the returned string leaves it
  // out.
  std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex;
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  return std::string(hex.data(), crypto_hash_sha256_BYTES * 2);
}

base::Expected<std::string, Refusal> canonical_sha256_hex(const nlohmann::json& value) {
  auto text = canonical_json_string(value, kNoCap);
  if (!text) return base::unexpected(text.error());
  return sha256_hex(*text);
}

}  // namespace tessavorin::canonical
