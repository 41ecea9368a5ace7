// Opening the workspace database: the file, its connection settings (busy timeout 2000 ms,
// foreign keys on, WAL journal, synchronous FULL) and its schema version.
#pragma once

#include <filesystem>

#include "storage/sqlite.h"
#include "storage/storage_error.h"

namespace tessavorin::storage {

// How long a statement waits for another connection's lock before failing with STORAGE_BUSY.
inline constexpr int kBusyTimeoutMilliseconds = 2000;

// Opens the database at `path`, creating the file and the schema when needed. A file of a
// newer schema version fails with SCHEMA_UNSUPPORTED and is left exactly as it was; a negative
// user version, or a file that is no database, fails with STORAGE_IO. Thread-safe: each call
// opens its own connection.
StorageResult<Connection> open_workspace_store(const std::filesystem::path& path);

}  // namespace tessavorin::storage
