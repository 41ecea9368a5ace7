// Lookup of the page's files for the shell's asset protocol. Pure and immutable once built;
// safe to share between threads.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/embedded_assets.h"

namespace tessavorin::config {

inline constexpr std::string_view kEntryDocumentPath = "/index.html";

struct AssetResponse {
  std::string path;          // the asset actually served
  std::string media_type;
  std::string body;          // decoded bytes
  bool is_entry_document = false;
};

class AssetTable {
 public:
  explicit AssetTable(std::span<const EmbeddedAsset> assets);

  // The asset at `path` (query and fragment ignored); any path that is not in the table
  // answers the entry document. Nullopt only when the table has no entry document or an
  // asset fails to decode, which a correct build never produces.
  std::optional<AssetResponse> serve(std::string_view path) const;

  bool contains(std::string_view path) const;
  std::size_t size() const { return assets_.size(); }

 private:
  const EmbeddedAsset* find(std::string_view path) const;
  std::span<const EmbeddedAsset> assets_;
};

// Media type by file extension ("text/html", "text/javascript", ...).
std::string media_type_for_path(std::string_view path);

// Decodes a complete Brotli stream; nullopt when the stream is damaged.
std::optional<std::string> brotli_decode(const unsigned char* data, std::size_t size);

}  // namespace tessavorin::config
