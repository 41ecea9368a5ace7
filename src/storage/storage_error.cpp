/*
 * Maps SQLite result codes to error kinds, and kinds to their code texts and JSON form.
 */
#include "storage/storage_error.h"

#include <sqlite3.h>

namespace tessavorin::storage {

StorageError StorageError::from_sqlite(int result_code) {
  // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
  // 0xFF is 5, SQLITE_BUSY.
  const int primary = result_code & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? storage_busy() : storage_io();
}

std::string_view StorageError::code() const {
  switch (kind_) {
    case Kind::CasConflict: return "CAS_CONFLICT";
    case Kind::CommitIdReused: return "COMMIT_ID_REUSED";
    case Kind::InvalidInput: return "INVALID_INPUT";
    case Kind::SchemaUnsupported: return "SCHEMA_UNSUPPORTED";
    case Kind::StorageBusy: return "STORAGE_BUSY";
    case Kind::StorageIo: return "STORAGE_IO";
  }
  // Reached only if `kind_` holds a value outside the enum.
  return "STORAGE_IO";
}

nlohmann::json storage_error_to_json(const StorageError& error) {
  // nlohmann::json keeps members in byte order, which puts "code" first as required.
  nlohmann::json json = {{"code", error.code()}};
  if (const auto generation = error.current_generation()) json["currentGeneration"] = *generation;
  return json;
}

}  // namespace tessavorin::storage
