// The page's files, built into the executable at build time: each absolute path maps to
// the file's bytes compressed with Brotli. Immutable; safe to read from any thread.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tessavorin::config {

struct EmbeddedAsset {
  std::string_view path;                  // absolute, e.g. "/index.html"
  const unsigned char* compressed;        // Brotli stream
  std::size_t compressed_size;
};

// Every embedded file, in ascending path order.
std::span<const EmbeddedAsset> embedded_assets();

// "'sha256-<standard Base64>'" of every embedded script, in ascending code-point order.
std::span<const std::string_view> embedded_script_hashes();

}  // namespace tessavorin::config
