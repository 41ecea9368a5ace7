// StorageError is the error value of every workspace-store operation and of the three storage
// commands: one of six kinds, and with CAS_CONFLICT the generation the workspace is at. Its
// JSON form ({"code":...} or {"code":"CAS_CONFLICT","currentGeneration":n}) is what the page
// receives; no message ever leaves the host.
//
// A plain value; thread-safe to copy.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/expected.h"

namespace tessavorin::storage {

class StorageError {
 public:
  enum class Kind { CasConflict, CommitIdReused, InvalidInput, SchemaUnsupported, StorageBusy, StorageIo };

  static StorageError cas_conflict(std::uint64_t current_generation) { return {Kind::CasConflict, current_generation}; }
  static StorageError commit_id_reused() { return {Kind::CommitIdReused, std::nullopt}; }
  static StorageError invalid_input() { return {Kind::InvalidInput, std::nullopt}; }
  static StorageError schema_unsupported() { return {Kind::SchemaUnsupported, std::nullopt}; }
  static StorageError storage_busy() { return {Kind::StorageBusy, std::nullopt}; }
  static StorageError storage_io() { return {Kind::StorageIo, std::nullopt}; }

  // The failure of an SQLite call, from its result code: STORAGE_BUSY for a busy or locked
  // database (extended codes included), STORAGE_IO for everything else.
  static StorageError from_sqlite(int result_code);

  Kind kind() const { return kind_; }
  // "CAS_CONFLICT", "COMMIT_ID_REUSED", "INVALID_INPUT", "SCHEMA_UNSUPPORTED", "STORAGE_BUSY" or "STORAGE_IO".
  std::string_view code() const;
  // Present only with CAS_CONFLICT.
  std::optional<std::uint64_t> current_generation() const { return current_generation_; }

  bool operator==(const StorageError&) const = default;

 private:
  StorageError(Kind kind, std::optional<std::uint64_t> current_generation)
      : kind_(kind), current_generation_(current_generation) {}

  Kind kind_;
  std::optional<std::uint64_t> current_generation_;
};

// The result of a storage operation: its value, or the StorageError that explains its absence.
template <class T>
using StorageResult = base::Expected<T, StorageError>;

inline base::Unexpected<StorageError> fail(StorageError error) { return {error}; }

// The JSON form: "code", then "currentGeneration" only when present.
nlohmann::json storage_error_to_json(const StorageError& error);

}  // namespace tessavorin::storage
