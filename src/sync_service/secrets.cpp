/*
 * Makes random secrets, derives the digests under which they can be stored, and hashes and checks
 * passwords, all on top of libsodium. The free functions keep no state of their own. The password
 * hasher initializes the library in its constructor, and its hash and verify calls share one pool
 * of slots that bounds how many run together.
 */
#include "sync_service/secrets.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include <sodium.h>

#include "canonical/canonical_sha256.h"

namespace tessavorin::sync_service {
namespace {

std::string to_hex(const unsigned char* bytes, std::size_t size) {
  std::string hex(size * 2 + 1, '\0');
  // The library also writes a closing NUL, hence the extra byte in the buffer, which is dropped
  // again below.
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}

// Holds one slot for the length of a scope, so each way out of a hash or check gives it back.
// Copying is deleted because a copy would release the same slot twice.
class HashSlot {
 public:
  explicit HashSlot(std::counting_semaphore<PasswordHasher::kMaxConcurrentHashes>& slots) : slots_(slots) {
    slots_.acquire();
  }
  ~HashSlot() { slots_.release(); }
  HashSlot(const HashSlot&) = delete;
  HashSlot& operator=(const HashSlot&) = delete;

 private:
  std::counting_semaphore<PasswordHasher::kMaxConcurrentHashes>& slots_;
};

}  // namespace

std::string random_token() {
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // The length includes the closing NUL: 32 bytes give 43 characters, so 44 here and 43 after the
  // resize.
  const std::size_t length = sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  std::string text(length, '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  text.resize(length - 1);
  sodium_memzero(bytes.data(), bytes.size());
  return text;
}

std::string token_digest(std::string_view token) { return canonical::sha256_hex(token); }

std::string random_uuid() {
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // Puts 4 in the high half of byte 6, the version digit: 0xff becomes 0x4f.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  // Sets the top two bits of byte 8 to 10, so the variant digit is 8, 9, a or b: 0xff becomes
  // 0xbf.
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  const std::string hex = to_hex(bytes.data(), bytes.size());
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

std::string random_email_code() {
  char digits[8];
  // Draws from 0 to 999999 and keeps leading zeros: 42 becomes "000042".
  std::snprintf(digits, sizeof digits, "%06u", static_cast<unsigned>(randombytes_uniform(1000000)));
  return digits;
}

std::string random_key_hex() {
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return to_hex(bytes.data(), bytes.size());
}

std::optional<std::string> keyed_digest(std::string_view key_hex, std::initializer_list<std::string_view> parts) {
  std::array<unsigned char, crypto_auth_hmacsha256_KEYBYTES> key{};
  std::size_t key_length = 0;
  if (key_hex.size() != key.size() * 2 ||
      sodium_hex2bin(key.data(), key.size(), key_hex.data(), key_hex.size(), nullptr, &key_length, nullptr) != 0 ||
      key_length != key.size()) {
    return std::nullopt;
  }
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, key.data(), key.size());
  bool first = true;
  for (const auto part : parts) {
    if (!first) {
      // The NUL between parts keeps their borders in the digest, so "ab", "c" and "a", "bc" give
      // different results.
      const unsigned char separator = 0;
      crypto_auth_hmacsha256_update(&state, &separator, 1);
    }
    first = false;
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(part.data()), part.size());
  }
  std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
  crypto_auth_hmacsha256_final(&state, mac.data());
  sodium_memzero(key.data(), key.size());
  return to_hex(mac.data(), mac.size());
}

bool same_secret(std::string_view a, std::string_view b) {
  // Lengths are compared first because sodium_memcmp reads the same number of bytes from both
  // sides.
  return a.size() == b.size() && (a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0);
}

PasswordHasher::PasswordHasher(Cost cost)
    : ops_limit_(cost == Cost::Minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE),
      mem_limit_(cost == Cost::Minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) {
  if (sodium_init() < 0) std::abort();
  // Needs the library initialized and the slots constructed, since hash takes a slot.
  decoy_ = hash(random_token()).value_or(""); }

std::optional<std::string> PasswordHasher::hash(std::string_view password) {
  HashSlot slot(slots_);
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), ops_limit_, mem_limit_) != 0) {
    return std::nullopt;
  }
  return std::string(out);
}

bool PasswordHasher::verify(const std::string* stored, std::string_view password) {
  HashSlot slot(slots_);
  // The expensive check runs before the null test on the result, so both cases do the hashing
  // work.
  const std::string& against = stored ? *stored : decoy_;
  const bool matches = crypto_pwhash_str_verify(against.c_str(), password.data(), password.size()) == 0;
  return stored != nullptr && matches;
}

bool PasswordHasher::needs_rehash(const std::string& stored) const {
  return crypto_pwhash_str_needs_rehash(stored.c_str(), ops_limit_, mem_limit_) != 0;
}

}  // namespace tessavorin::sync_service
