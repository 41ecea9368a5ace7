/*
 * Reads columns through the checked Statement accessors and turns a value that does not fit into
 * STORAGE_IO.
 */
#include "storage/stored_columns.h"

#include "canonical/canonical_json.h"

namespace tessavorin::storage {

StorageResult<std::uint64_t> read_stored_generation(const Statement& statement, int column) {
  const auto generation = statement.column_integer(column);
  if (!generation || *generation < 0 || static_cast<std::uint64_t>(*generation) > canonical::kMaxSafeInteger) {
    return fail(StorageError::storage_io());
  }
  return static_cast<std::uint64_t>(*generation);
}

StorageResult<std::optional<std::string>> read_nullable_text(const Statement& statement, int column) {
  // NULL is tested first because column_text gives nullopt both for NULL and for unreadable text.
  // An empty text stays a present value.
  if (statement.column_is_null(column)) return std::optional<std::string>();
  const auto text = statement.column_text(column);
  if (!text) return fail(StorageError::storage_io());
  return std::optional<std::string>(std::string(*text));
}

}  // namespace tessavorin::storage
