#include "storage/workspace_open.h"

#include <limits>
#include <system_error>

#include <sqlite3.h>

#include "storage/workspace_schema.h"

namespace tessavorin::storage {
namespace {

StorageResult<std::uint32_t> read_user_version(const Connection& connection) {
  auto statement = Statement::prepare(connection, "PRAGMA user_version");
  if (!statement) return fail(statement.error());
  const auto row = statement->step();
  if (!row) return fail(row.error());
  const auto version = *row ? statement->column_integer(0) : std::nullopt;
  if (!version || *version < 0 || *version > std::numeric_limits<std::uint32_t>::max()) {
    return fail(StorageError::storage_io());
  }
  return static_cast<std::uint32_t>(*version);
}

StorageResult<void> check_supported(std::uint32_t version) {
  if (version > kWorkspaceSchemaVersion) return fail(StorageError::schema_unsupported());
  return {};
}

StorageResult<void> apply_connection_settings(const Connection& connection) {
  for (const char* pragma : {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL"}) {
    if (auto applied = execute(connection, pragma); !applied) return applied;
  }
  return {};
}

// Creates the schema of a new file in one immediate transaction, so a crash leaves version 0
// and the next open starts again.
StorageResult<void> create_schema(const Connection& connection) {
  auto transaction = Transaction::begin(connection, Transaction::Kind::Immediate);
  if (!transaction) return fail(transaction.error());
  // Another process may have created the file's schema while this one waited for the lock.
  const auto version = read_user_version(connection);
  if (!version) return fail(version.error());
  if (auto supported = check_supported(*version); !supported) return supported;
  if (*version == 0) {
    if (auto created = execute_script(connection, kWorkspaceSchemaSql); !created) return created;
    if (auto versioned = execute(connection, "PRAGMA user_version = 1"); !versioned) return versioned;
  }
  return transaction->commit();
}

}  // namespace

StorageResult<Connection> open_workspace_store(const std::filesystem::path& path) {
  // An absolute path never reads as a URI file name or a special name such as ":memory:".
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error || path.empty()) return fail(StorageError::storage_io());

  auto connection = Connection::open(absolute.string(),
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
  if (!connection) return connection;
  if (const int set = sqlite3_busy_timeout(connection->handle(), kBusyTimeoutMilliseconds); set != SQLITE_OK) {
    return fail(StorageError::from_sqlite(set));
  }
  // The version is judged before any setting that writes to the file (the WAL journal mode
  // does), so a newer program's file stays exactly as it was.
  const auto version = read_user_version(*connection);
  if (!version) return fail(version.error());
  if (auto supported = check_supported(*version); !supported) return fail(supported.error());
  if (auto applied = apply_connection_settings(*connection); !applied) return fail(applied.error());
  if (*version == 0) {
    if (auto created = create_schema(*connection); !created) return fail(created.error());
  }
  return connection;
}

}  // namespace tessavorin::storage
