/*
 * Answers page requests from the compressed files built into the executable. A request path loses
 * its query and fragment, is looked up by binary search and falls back to the entry document. The
 * chosen file is then decompressed and given a media type from its extension. The table does not
 * change after construction, and each response owns its decoded bytes.
 */
#include "config/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace tessavorin::config {

namespace {

std::string_view strip_query_and_fragment(std::string_view path) {
  const auto cut = path.find_first_of("?#");
  return cut == std::string_view::npos ? path : path.substr(0, cut);
}

}  // namespace

// Only the view is kept, so the assets must outlive the table, and find() needs them in ascending
// path order.
AssetTable::AssetTable(std::span<const EmbeddedAsset> assets) : assets_(assets) {}

const EmbeddedAsset* AssetTable::find(std::string_view path) const {
  const auto it = std::lower_bound(assets_.begin(), assets_.end(), path,
                                   [](const EmbeddedAsset& a, std::string_view p) { return a.path < p; });
  // lower_bound gives the first path not below the wanted one, which may be a different path,
  // hence the equality check.
  return it != assets_.end() && it->path == path ? &*it : nullptr;
}

// Compares the path as it stands: unlike serve(), it cuts off no query and has no fallback.
bool AssetTable::contains(std::string_view path) const { return find(path) != nullptr; }

std::optional<AssetResponse> AssetTable::serve(std::string_view request_path) const {
  std::string_view path = strip_query_and_fragment(request_path);
  const EmbeddedAsset* asset = path.empty() || path == "/" ? nullptr : find(path);
  if (asset == nullptr) asset = find(kEntryDocumentPath);
  if (asset == nullptr) return std::nullopt;
  auto body = brotli_decode(asset->compressed, asset->compressed_size);
  if (!body) return std::nullopt;
  AssetResponse response;
  response.path = std::string(asset->path);
  response.media_type = media_type_for_path(asset->path);
  response.body = std::move(*body);
  response.is_entry_document = asset->path == kEntryDocumentPath;
  return response;
}

std::string media_type_for_path(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".webp", "image/webp"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain"},
      {".wasm", "application/wasm"},
      {".webmanifest", "application/manifest+json"},
      {".map", "application/json"},
  }};
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // The dot must lie in the last segment: in /v1.2/readme it is at 3, before the slash at 5, so
  // the default type applies. Only the last extension counts, and case matters.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    const auto extension = path.substr(dot);
    for (const auto& [ext, type] : kTypes) {
      if (ext == extension) return std::string(type);
    }
  }
  return "application/octet-stream";
}

std::optional<std::string> brotli_decode(const unsigned char* data, std::size_t size) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::nullopt;
  std::string out;
  std::array<uint8_t, 65536> buffer{};
  const uint8_t* next_in = data;
  size_t available_in = size;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // Each pass moves the 64 KiB buffer into out: 150000 decoded bytes arrive as 65536, 65536 and
  // 18928. A truncated stream leaves the loop asking for more input and is rejected below.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    uint8_t* next_out = buffer.data();
    size_t available_out = buffer.size();
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
  }
  BrotliDecoderDestroyInstance(state);
  // Input left over after a complete stream counts as damage too.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) return std::nullopt;
  return out;
}

}  // namespace tessavorin::config
