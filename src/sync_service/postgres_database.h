// The PostgreSQL backend of the service's storage, through libpq. Several service processes
// may share one database. The database must use the C collation, so text ordering and
// uniqueness match SQLite's byte order; a connection to any other is refused.
#pragma once

#include <string>

#include "sync_service/database.h"

namespace tessavorin::sync_service {

// A factory of connections for the libpq connection string `conninfo`.
ConnectionFactory postgres_connections(std::string conninfo);

// `sql` with its "?" placeholders (outside quoted text) numbered "$1", "$2", ... for libpq.
std::string number_placeholders(std::string_view sql);

}  // namespace tessavorin::sync_service
