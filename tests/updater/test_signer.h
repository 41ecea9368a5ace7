// Minisign key pairs and signature files made in the test with libsodium.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessavorin::updater::test_support {

struct TestKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> public_key{};
  std::array<std::uint8_t, 64> secret_key{};
};

// A fresh key pair with a random key id.
TestKey make_key();

// The public-key file's text, and its Base64 (the form the updater is configured with).
std::string public_key_file(const TestKey& key);
std::string public_key_base64(const TestKey& key);

// A signature file over `message`: "ED" (BLAKE2b-512 prehash) or legacy "Ed".
std::string sign(const TestKey& key, std::string_view message, std::string_view trusted_comment,
                 bool prehashed = true);

std::string base64(std::string_view bytes);

}  // namespace tessavorin::updater::test_support
