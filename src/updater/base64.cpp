/*
 * Decodes Base64 through libsodium, giving nullopt unless the entire input decodes.
 */
#include "updater/base64.h"

#include <sodium.h>

namespace tessavorin::updater {

std::optional<std::string> decode_base64(std::string_view text) {
  if (sodium_init() < 0) return std::nullopt;
  // Rounded up: 4 characters get 6 bytes, trimmed to the real length afterwards.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Given `end`, libsodium can succeed after stopping early, hence the comparison.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

}  // namespace tessavorin::updater
