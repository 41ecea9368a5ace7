// The service's schema and its migrations: standard SQL that runs unchanged on SQLite and
// PostgreSQL (BIGINT milliseconds since the epoch, SMALLINT booleans, TEXT ids and JSON).
// Each migration runs once, in its own transaction, recorded in "schema_migrations"; several
// processes starting together on one PostgreSQL database apply each migration once.
#pragma once

#include <cstdint>

#include "sync_service/database.h"

namespace tessavorin::sync_service {

// Brings the database up to the newest schema. A database written by a newer service (a
// migration this program does not know) is refused.
DbResult<void> migrate(Connection& connection, std::int64_t now_ms);

// Empties every table except the migrations and the server keys (development reset).
DbResult<void> clear_all_data(Connection& connection);

}  // namespace tessavorin::sync_service
