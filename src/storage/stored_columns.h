// Conversions of stored columns that every reader of the workspace database applies the same
// way: a value that does not convert means the file holds what the store never writes, which
// is STORAGE_IO.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "storage/sqlite.h"
#include "storage/storage_error.h"

namespace tessavorin::storage {

// A generation: an INTEGER from 0 to 2^53 - 1.
StorageResult<std::uint64_t> read_stored_generation(const Statement& statement, int column);

// A nullable TEXT column: nullopt for NULL, else UTF-8 text.
StorageResult<std::optional<std::string>> read_nullable_text(const Statement& statement, int column);

}  // namespace tessavorin::storage
