#include "test_signer.h"

#include <sodium.h>

#include <stdexcept>

namespace tessavorin::updater::test_support {

namespace {

const unsigned char* bytes_of(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

template <std::size_t N>
std::string_view view(const std::array<std::uint8_t, N>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), N};
}

std::array<std::uint8_t, 64> detached(const TestKey& key, const unsigned char* message, std::size_t length) {
  std::array<std::uint8_t, 64> signature{};
  crypto_sign_detached(signature.data(), nullptr, message, length, key.secret_key.data());
  return signature;
}

}  // namespace

std::string base64(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes_of(bytes), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

TestKey make_key() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium");
  TestKey key;
  crypto_sign_keypair(key.public_key.data(), key.secret_key.data());
  randombytes_buf(key.key_id.data(), key.key_id.size());
  return key;
}

std::string public_key_file(const TestKey& key) {
  const std::string payload = "Ed" + std::string(view(key.key_id)) + std::string(view(key.public_key));
  return "untrusted comment: minisign public key\n" + base64(payload) + "\n";
}

std::string public_key_base64(const TestKey& key) { return base64(public_key_file(key)); }

std::string sign(const TestKey& key, std::string_view message, std::string_view trusted_comment, bool prehashed) {
  std::array<std::uint8_t, 64> signature{};
  if (prehashed) {
    std::array<unsigned char, 64> digest{};
    crypto_generichash(digest.data(), digest.size(), bytes_of(message), message.size(), nullptr, 0);
    signature = detached(key, digest.data(), digest.size());
  } else {
    signature = detached(key, bytes_of(message), message.size());
  }
  const std::string global_message = std::string(view(signature)) + std::string(trusted_comment);
  const auto global = detached(key, bytes_of(global_message), global_message.size());
  const std::string payload = std::string(prehashed ? "ED" : "Ed") + std::string(view(key.key_id)) +
                              std::string(view(signature));
  return "untrusted comment: signature from minisign secret key\n" + base64(payload) + "\ntrusted comment: " +
         std::string(trusted_comment) + "\n" + base64(std::string(view(global))) + "\n";
}

}  // namespace tessavorin::updater::test_support
