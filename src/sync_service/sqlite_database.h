// The SQLite backend of the service's storage: one database file in WAL mode with
// synchronous FULL, foreign keys on and a busy timeout, so writers queue rather than fail.
#pragma once

#include <string>

#include "sync_service/database.h"

namespace tessavorin::sync_service {

// A factory of connections to the database file `path` (created when missing).
ConnectionFactory sqlite_connections(std::string path);

}  // namespace tessavorin::sync_service
