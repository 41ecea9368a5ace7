// The service's configuration, read from the command line:
//
//   tessavorin-sync serve [options]      run the service
//   tessavorin-sync invite [options]     print a new single-use invitation code
//   tessavorin-sync migrate [options]    bring the database to the current schema
//
// Options: --database sqlite:PATH | postgresql:CONNINFO (default sqlite:tessavorin-sync.sqlite3);
// --http ADDRESS:PORT (plain HTTP, loopback addresses only; default 127.0.0.1:4317 when no
// listener is given); --https ADDRESS:PORT with --certificate FILE and --key FILE (PEM);
// --public-base URL (the address clients use, path included; every route lives under its
// path; default the first listener's address); --web-origin ORIGIN (repeatable);
// --development (development endpoints, loopback origins; prints a token at start);
// --no-rate-limits and --fast-password-hashing (development only: libsodium's smallest argon2id
// cost, for test runs); --quiet (no request log).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
#include "sync_service/database.h"
#include "sync_service/http_server.h"

namespace tessavorin::sync_service {

struct ServiceConfig {
  enum class Command { Serve, Invite, Migrate };
  Command command = Command::Serve;
  Engine engine = Engine::Sqlite;
  std::string database;  // the SQLite path or the PostgreSQL connection string
  std::optional<ListenerConfig> http;
  std::optional<ListenerConfig> https;
  std::string public_base;  // origin and path, without a trailing "/"
  std::string base_path;    // the path of public_base: "" or "/a/b"
  std::vector<std::string> web_origins;
  bool development = false;
  bool rate_limits = true;
  bool fast_password_hashing = false;
  bool log_requests = true;
};

// Reads the arguments after the program name; the error text says what is wrong. Certificate
// and key files are read here.
base::Expected<ServiceConfig, std::string> read_service_config(const std::vector<std::string>& arguments);

// Splits "http(s)://host[:port][/path]" into its origin and path (no trailing "/"); nullopt
// for anything else (query, fragment, user info, empty segments).
std::optional<std::pair<std::string, std::string>> split_public_base(const std::string& url);

}  // namespace tessavorin::sync_service
