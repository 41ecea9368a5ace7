/*
 * Builds the inputs of the storage tests and reads back their results. Requests start as JSON and
 * go through the real parser, so tests use the same input path as callers. The query helpers use
 * the SQLite C API directly on the connection's handle, so what they report does not depend on the
 * Statement wrapper.
 */
#include "storage_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sqlite3.h>

#include "storage/workspace_open.h"

namespace tessavorin::storage {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StorageError and not move into testing_support.
void PrintTo(const StorageError& error, std::ostream* out) {
  *out << storage_error_to_json(error).dump();
}

namespace testing_support {

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessavorin-storage-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string,
  // and afterwards it holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // The error_code overload reports failure without throwing, which a destructor needs.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

Connection open_store(const std::filesystem::path& path) {
  auto opened = open_workspace_store(path);
  if (!opened) {
    ADD_FAILURE() << "open failed: " << opened.error().code();
    // There is no Connection to return here, so the whole test program ends.
    std::abort();
  }
  return std::move(*opened);
}

CommitRequest commit_request(nlohmann::json request) {
  // Dumped first because the parser takes the request by move.
  const std::string shown = request.dump();
  auto read = parse_commit_request(std::move(request));
  if (!read) {
    ADD_FAILURE() << "unreadable commit request: " << shown;
    return {};
  }
  return std::move(*read);
}

nlohmann::json commit_json(std::string_view workspace_id, std::string_view commit_id, std::uint64_t expected_generation,
                           nlohmann::json batch) {
  return {{"schemaVersion", 1},
          {"workspaceId", workspace_id},
          {"commitId", commit_id},
          {"expectedGeneration", expected_generation},
          {"batch", std::move(batch)}};
}

nlohmann::json delta_json(const nlohmann::json& upserts, const nlohmann::json& removes, std::string_view rows_name) {
  nlohmann::json rows = nlohmann::json::array();
  // An object iterates in key order, so {"b":1,"a":2} gives the row for a before the row for b.
  for (const auto& [id, value] : upserts.items()) rows.push_back({{"id", id}, {"value", value}});
  nlohmann::json delta = nlohmann::json::object();
  delta[std::string(rows_name)] = std::move(rows);
  delta["remove"] = removes;
  return delta;
}

LoadRequest load_request(std::string_view workspace_id) { return LoadRequest{1, std::string(workspace_id)}; }

void execute_sql(const Connection& connection, std::string_view sql) {
  const auto done = execute_script(connection, sql);
  if (!done) ADD_FAILURE() << "SQL failed (" << done.error().code() << "): " << sql;
}

std::string query_text(const Connection& connection, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot prepare: " << sql;
    return {};
  }
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
  if (sqlite3_step(raw) != SQLITE_ROW) return "<no row>";
  if (sqlite3_column_type(raw, 0) == SQLITE_NULL) return "<null>";
  // Text is fetched before its byte count, so the count is that of the UTF-8 form.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
}

std::int64_t query_integer(const Connection& connection, std::string_view sql) {
  // "<null>" and "<no row>" are not numbers, so std::stoll throws and the test fails.
  return std::stoll(query_text(connection, sql));
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace testing_support
}  // namespace tessavorin::storage
