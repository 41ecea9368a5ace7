// Minisign public keys and signatures, and their verification with libsodium (Ed25519).
//
// A public-key file is an "untrusted comment: " line followed by the Base64 of
// "Ed" || key id (8 bytes) || Ed25519 public key (32 bytes).
// A signature file has four lines: "untrusted comment: ...", the Base64 of
// algorithm (2 bytes) || key id (8 bytes) || signature (64 bytes), "trusted comment: <text>",
// and the Base64 of the global signature (64 bytes) over signature || <text>.
// Algorithm "ED" signs the BLAKE2b-512 hash of the file; "Ed" (legacy) signs the file itself.
// A file verifies only when the key ids match and both signatures verify.
//
// Pure functions over values and open files; thread-safe.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace tessavorin::updater::minisign {

inline constexpr std::size_t kKeyIdBytes = 8;
inline constexpr std::size_t kPublicKeyBytes = 32;
inline constexpr std::size_t kSignatureBytes = 64;
// Longest key or signature file read; beyond it the text is refused unread.
inline constexpr std::size_t kMaxFileTextBytes = 16 * 1024;
// Legacy signatures cover the whole file, which must then be read into memory at once.
inline constexpr std::uint64_t kMaxLegacySignedBytes = 64ull * 1024 * 1024;

enum class Algorithm { Legacy, Prehashed };

enum class MinisignError {
  MalformedKey,
  MalformedSignature,
  UnsupportedAlgorithm,
  KeyIdMismatch,
  InvalidSignature,        // the file's signature does not verify
  InvalidGlobalSignature,  // the trusted comment's signature does not verify
  FileTooLarge,            // a legacy signature over more than kMaxLegacySignedBytes
  ReadFailed,
};

struct PublicKey {
  std::array<std::uint8_t, kKeyIdBytes> key_id{};
  std::array<std::uint8_t, kPublicKeyBytes> key{};
};

struct Signature {
  Algorithm algorithm = Algorithm::Prehashed;
  std::array<std::uint8_t, kKeyIdBytes> key_id{};
  std::array<std::uint8_t, kSignatureBytes> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, kSignatureBytes> global_signature{};
};

// Reads the text of a public-key file.
base::Expected<PublicKey, MinisignError> read_public_key(std::string_view file_text);
// Reads the standard Base64 of a public-key file's text.
base::Expected<PublicKey, MinisignError> read_public_key_base64(std::string_view base64);
// Reads the text of a signature file.
base::Expected<Signature, MinisignError> read_signature(std::string_view file_text);

// Verifies `message` held in memory.
base::Expected<void, MinisignError> verify(const PublicKey& key, const Signature& signature,
                                           std::string_view message);
// Verifies the whole content of the open file `fd`, read from offset 0 (the offset of `fd`
// is left alone).
base::Expected<void, MinisignError> verify_file(const PublicKey& key, const Signature& signature, int fd);

// The key id as minisign prints it: the id read as a little-endian 64-bit number, in hex.
std::string key_id_hex(const std::array<std::uint8_t, kKeyIdBytes>& key_id);

}  // namespace tessavorin::updater::minisign
