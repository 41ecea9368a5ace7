/*
 * Allocates, moves and zeroes a heap buffer whose pointer and length change hands together, so a
 * wipe covers exactly the bytes owned.
 */
#include "windows_api/secret_bytes.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace tessavorin::windows_api {

SecretBytes::SecretBytes(std::size_t size) : bytes_(std::make_unique<std::uint8_t[]>(size)), size_(size) {}

SecretBytes::SecretBytes(std::span<const std::uint8_t> bytes) : SecretBytes(bytes.size()) {
  if (!bytes.empty()) std::memcpy(bytes_.get(), bytes.data(), bytes.size());
}

SecretBytes::SecretBytes(std::string_view text)
    : SecretBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) {}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    // The old buffer is zeroed first because the assignment below frees it without clearing it.
    wipe();
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void SecretBytes::wipe() {
  // A plain memset could be optimized away here, as the memory may be freed right after.
  if (bytes_ && size_ > 0) sodium_memzero(bytes_.get(), size_);
}

bool SecretBytes::is_wiped() const {
  return std::all_of(bytes_.get(), bytes_.get() + size_, [](std::uint8_t b) { return b == 0; });
}

}  // namespace tessavorin::windows_api
