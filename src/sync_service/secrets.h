// Random secrets and their stored forms: bearer tokens and invitation codes (32 random bytes,
// base64url without padding; only their SHA-256 is stored), e-mail codes (six digits, stored as
// an HMAC-SHA-256 under a server key), random UUIDs, and argon2id password hashes.
//
// Free functions are thread-safe. PasswordHasher is thread-safe and runs at most a fixed
// number of hashes at once (each takes tens of milliseconds and 64 MiB).
#pragma once

#include <cstddef>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

namespace tessavorin::sync_service {

// 43 characters of A-Z, a-z, 0-9, "-" and "_".
std::string random_token();
// Lowercase hexadecimal SHA-256 of the text's bytes: the stored form of a token or code.
std::string token_digest(std::string_view token);
// A random (version 4) UUID in lowercase.
std::string random_uuid();
// Six decimal digits, uniformly distributed.
std::string random_email_code();
// 32 random bytes as lowercase hexadecimal: a new server key.
std::string random_key_hex();
// Lowercase hexadecimal HMAC-SHA-256 under the key (given as hexadecimal) of the parts joined
// by NUL bytes. nullopt when the key is not 64 hexadecimal digits.
std::optional<std::string> keyed_digest(std::string_view key_hex, std::initializer_list<std::string_view> parts);
// Constant-time comparison of two texts of equal length (false for different lengths).
bool same_secret(std::string_view a, std::string_view b);

class PasswordHasher {
 public:
  // At most this many hashes run at once; further callers wait.
  static constexpr std::ptrdiff_t kMaxConcurrentHashes = 8;

  // Interactive is libsodium's interactive argon2id cost; Minimal, libsodium's smallest, only
  // for development runs whose tests would otherwise spend most of their time hashing.
  enum class Cost { Interactive, Minimal };

  explicit PasswordHasher(Cost cost = Cost::Interactive);
  // The argon2id string of the password; nullopt when out of memory.
  std::optional<std::string> hash(std::string_view password);
  // True when `password` matches `stored`. With no stored hash (an unknown account) a fixed
  // hash is checked instead, so the answer takes as long either way, and false is returned.
  bool verify(const std::string* stored, std::string_view password);
  // True when `stored` was made with other parameters than the current ones.
  bool needs_rehash(const std::string& stored) const;

 private:
  unsigned long long ops_limit_;
  std::size_t mem_limit_;
  std::counting_semaphore<kMaxConcurrentHashes> slots_{kMaxConcurrentHashes};
  std::string decoy_;  // hash of a random password, checked for unknown accounts
};

}  // namespace tessavorin::sync_service
