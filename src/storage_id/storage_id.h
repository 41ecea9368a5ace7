// The storage-id rule of workspace, commit, row and account ids (and of the host's platform
// ids): 1 to 160 bytes, each an ASCII letter or digit or one of "-", ".", ":", "_".
// Pure function; thread-safe.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessavorin::storage_id {

inline constexpr std::size_t kMaxStorageIdBytes = 160;

bool is_storage_id(std::string_view text);

}  // namespace tessavorin::storage_id
