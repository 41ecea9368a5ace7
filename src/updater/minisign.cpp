/*
 * Parses minisign public keys and signatures and checks messages or open files against them with
 * libsodium. The readers refuse a wrong line count or payload length before they copy anything
 * into the fixed-size arrays. Both verify and verify_file first run check_header, which also
 * initialises libsodium, then check the signature over the content or its hash, and last the
 * global signature that covers the trusted comment. Success therefore means that content and
 * comment both hold.
 */
#include "updater/minisign.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "updater/base64.h"

namespace tessavorin::updater::minisign {

namespace {

using base::unexpected;

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// The two marks differ only in the case of one letter, so they must be compared exactly: "Ed"
// signs the message itself, "ED" its BLAKE2b-512 hash.
constexpr std::string_view kLegacyAlgorithm = "Ed";
constexpr std::string_view kPrehashedAlgorithm = "ED";
constexpr std::size_t kAlgorithmBytes = 2;
// Decoded payloads are the algorithm mark, the key id and then the key or signature, with nothing
// between. In minisign's format that makes 2 + 8 + 32 = 42 bytes for a key and 2 + 8 + 64 = 74 for
// a signature.
constexpr std::size_t kKeyPayloadBytes = kAlgorithmBytes + kKeyIdBytes + kPublicKeyBytes;
constexpr std::size_t kSignaturePayloadBytes = kAlgorithmBytes + kKeyIdBytes + kSignatureBytes;
constexpr std::size_t kPrehashBytes = crypto_generichash_BYTES_MAX;  // BLAKE2b-512
constexpr std::size_t kReadChunkBytes = 64 * 1024;

// The lines of a key or signature file, without their "\n" or "\r\n" ends. One final line end
// is allowed; an empty line inside is kept so that the line count stays exact.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into `text`, which must outlive them. "a\r\nb\n" gives "a" and "b"; "a\n\n"
  // gives "a" and an empty line.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Copies N bytes without looking at the length of `source`; the callers' payload size checks
// guarantee that there are enough.
template <std::size_t N>
void copy_bytes(std::array<std::uint8_t, N>& target, std::string_view source) {
  std::memcpy(target.data(), source.data(), N);
}

const unsigned char* bytes_of(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

bool verify_detached(const std::array<std::uint8_t, kSignatureBytes>& signature, const unsigned char* message,
                     std::size_t length, const PublicKey& key) {
  return crypto_sign_verify_detached(signature.data(), message, length, key.key.data()) == 0;
}

// The signature of the trusted comment, checked after the file's own signature.
base::Expected<void, MinisignError> verify_global(const PublicKey& key, const Signature& signature) {
  // The signed message is the raw bytes of the file's signature followed by the comment without
  // its prefix. That ties the comment to this one signature: moved to another, it no longer
  // verifies.
  std::string signed_text(reinterpret_cast<const char*>(signature.signature.data()), kSignatureBytes);
  signed_text += signature.trusted_comment;
  if (!verify_detached(signature.global_signature, bytes_of(signed_text), signed_text.size(), key)) {
    return unexpected(MinisignError::InvalidGlobalSignature);
  }
  return {};
}

base::Expected<void, MinisignError> check_header(const PublicKey& key, const Signature& signature) {
  // Must run before the other libsodium calls. It may be repeated: a positive result means it was
  // already initialised, and only a negative one is a failure.
  if (sodium_init() < 0) return unexpected(MinisignError::ReadFailed);
  // The id is a mere label and proves nothing about the signature. Comparing it gives a clearer
  // error for another key and saves reading the file.
  if (sodium_memcmp(key.key_id.data(), signature.key_id.data(), kKeyIdBytes) != 0) {
    return unexpected(MinisignError::KeyIdMismatch);
  }
  return {};
}

// Reads up to `size` bytes at `offset`, retrying on interruption; the count read or nullopt.
std::optional<std::size_t> read_at(int fd, unsigned char* buffer, std::size_t size, off_t offset) {
  while (true) {
    // pread takes the position as an argument, so the descriptor's own offset is neither used nor
    // moved. A count below `size` is no error, and 0 means end of file, so callers loop.
    const ssize_t got = ::pread(fd, buffer, size, offset);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return std::nullopt;
  }
}

// Hashes the file piece by piece, so memory use does not grow with its size. With full reads,
// 150000 bytes arrive as 65536, 65536 and 18928, and a read of 0 ends the loop.
base::Expected<void, MinisignError> verify_prehashed_file(const PublicKey& key, const Signature& signature,
                                                          int fd) {
  crypto_generichash_state state;
  // BLAKE2b mixes the digest length into its starting state, so the length given here must equal
  // the one given to final.
  crypto_generichash_init(&state, nullptr, 0, kPrehashBytes);
  std::vector<unsigned char> buffer(kReadChunkBytes);
  off_t offset = 0;
  while (true) {
    const auto got = read_at(fd, buffer.data(), buffer.size(), offset);
    if (!got) return unexpected(MinisignError::ReadFailed);
    if (*got == 0) break;
    crypto_generichash_update(&state, buffer.data(), *got);
    offset += static_cast<off_t>(*got);
  }
  std::array<unsigned char, kPrehashBytes> digest{};
  crypto_generichash_final(&state, digest.data(), digest.size());
  if (!verify_detached(signature.signature, digest.data(), digest.size(), key)) {
    return unexpected(MinisignError::InvalidSignature);
  }
  return verify_global(key, signature);
}

// A legacy signature covers the message itself and the check needs it in one piece, so the whole
// file is held in memory; the size limit bounds that.
base::Expected<void, MinisignError> verify_legacy_file(const PublicKey& key, const Signature& signature, int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return unexpected(MinisignError::ReadFailed);
  if (static_cast<std::uint64_t>(info.st_size) > kMaxLegacySignedBytes) return unexpected(MinisignError::FileTooLarge);
  std::string content(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  while (filled < content.size()) {
    const auto got = read_at(fd, reinterpret_cast<unsigned char*>(content.data()) + filled, content.size() - filled,
                             static_cast<off_t>(filled));
    if (!got) return unexpected(MinisignError::ReadFailed);
    if (*got == 0) return unexpected(MinisignError::ReadFailed);  // shrank while being read
    filled += *got;
  }
  // Bytes appended after fstat would be left out of the check: refuse them.
  unsigned char extra = 0;
  const auto more = read_at(fd, &extra, 1, static_cast<off_t>(filled));
  if (!more || *more != 0) return unexpected(MinisignError::ReadFailed);
  // verify repeats the header check, which is harmless, and also covers the trusted comment.
  return verify(key, signature, content);
}

}  // namespace

base::Expected<PublicKey, MinisignError> read_public_key(std::string_view file_text) {
  if (file_text.size() > kMaxFileTextBytes) return unexpected(MinisignError::MalformedKey);
  const std::vector<std::string_view> lines = lines_of(file_text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) return unexpected(MinisignError::MalformedKey);
  const auto payload = decode_base64(lines[1]);
  if (!payload || payload->size() != kKeyPayloadBytes) return unexpected(MinisignError::MalformedKey);
  const std::string_view bytes(*payload);
  // A public key carries the "Ed" mark whichever way its signatures are made, so "ED" is refused
  // here although read_signature accepts it.
  if (bytes.substr(0, kAlgorithmBytes) != kLegacyAlgorithm) return unexpected(MinisignError::UnsupportedAlgorithm);
  PublicKey key;
  copy_bytes(key.key_id, bytes.substr(kAlgorithmBytes, kKeyIdBytes));
  copy_bytes(key.key, bytes.substr(kAlgorithmBytes + kKeyIdBytes, kPublicKeyBytes));
  return key;
}

// Two layers of Base64 are involved: the outer one wraps the whole key file, the inner one is that
// file's second line. The size limit applies to the encoded text here and to the decoded text in
// read_public_key.
base::Expected<PublicKey, MinisignError> read_public_key_base64(std::string_view base64) {
  if (base64.size() > kMaxFileTextBytes) return unexpected(MinisignError::MalformedKey);
  const auto text = decode_base64(base64);
  if (!text) return unexpected(MinisignError::MalformedKey);
  return read_public_key(*text);
}

base::Expected<Signature, MinisignError> read_signature(std::string_view file_text) {
  if (file_text.size() > kMaxFileTextBytes) return unexpected(MinisignError::MalformedSignature);
  const std::vector<std::string_view> lines = lines_of(file_text);
  // The four lines are the untrusted comment, the signature payload, the trusted comment and the
  // global signature. No signature covers the first, so its text is not kept.
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix)) {
    return unexpected(MinisignError::MalformedSignature);
  }
  const auto payload = decode_base64(lines[1]);
  const auto global = decode_base64(lines[3]);
  if (!payload || payload->size() != kSignaturePayloadBytes || !global || global->size() != kSignatureBytes) {
    return unexpected(MinisignError::MalformedSignature);
  }
  const std::string_view bytes(*payload);
  const std::string_view algorithm = bytes.substr(0, kAlgorithmBytes);
  Signature signature;
  if (algorithm == kPrehashedAlgorithm) {
    signature.algorithm = Algorithm::Prehashed;
  } else if (algorithm == kLegacyAlgorithm) {
    signature.algorithm = Algorithm::Legacy;
  } else {
    return unexpected(MinisignError::UnsupportedAlgorithm);
  }
  copy_bytes(signature.key_id, bytes.substr(kAlgorithmBytes, kKeyIdBytes));
  copy_bytes(signature.signature, bytes.substr(kAlgorithmBytes + kKeyIdBytes, kSignatureBytes));
  // The prefix is cut off because the global signature covers only the text after it.
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  copy_bytes(signature.global_signature, *global);
  return signature;
}

base::Expected<void, MinisignError> verify(const PublicKey& key, const Signature& signature,
                                           std::string_view message) {
  if (auto header = check_header(key, signature); !header) return header;
  bool valid = false;
  if (signature.algorithm == Algorithm::Prehashed) {
    std::array<unsigned char, kPrehashBytes> digest{};
    // Must stay the same unkeyed hash, at the same length, as in verify_prehashed_file, or the two
    // entry points would disagree on equal content.
    crypto_generichash(digest.data(), digest.size(), bytes_of(message), message.size(), nullptr, 0);
    valid = verify_detached(signature.signature, digest.data(), digest.size(), key);
  } else {
    valid = verify_detached(signature.signature, bytes_of(message), message.size(), key);
  }
  if (!valid) return unexpected(MinisignError::InvalidSignature);
  return verify_global(key, signature);
}

base::Expected<void, MinisignError> verify_file(const PublicKey& key, const Signature& signature, int fd) {
  if (auto header = check_header(key, signature); !header) return header;
  return signature.algorithm == Algorithm::Prehashed ? verify_prehashed_file(key, signature, fd)
                                                     : verify_legacy_file(key, signature, fd);
}

std::string key_id_hex(const std::array<std::uint8_t, kKeyIdBytes>& key_id) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Writes the last byte first, as minisign shows its ids as little-endian numbers: an id that
  // starts with 0x1F and ends with 0xA0 begins with "A0" and ends with "1F". The condition tests
  // before it decrements, so the body sees kKeyIdBytes - 1 down to 0 and never a wrapped index.
  for (std::size_t i = kKeyIdBytes; i-- > 0;) {
    out += kDigits[key_id[i] >> 4];
    out += kDigits[key_id[i] & 0x0f];
  }
  return out;
}

}  // namespace tessavorin::updater::minisign
