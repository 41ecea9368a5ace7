// Helpers of the workspace-store tests: scratch directories, requests written as JSON, and
// direct access to the database file for setting up and inspecting states.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "storage/commit_request.h"
#include "storage/load_request.h"
#include "storage/sqlite.h"
#include "storage/storage_error.h"

namespace tessavorin::storage {

void PrintTo(const StorageError& error, std::ostream* out);

namespace testing_support {

// A fresh directory, removed with everything in it when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Opens the store, failing the test when it does not open.
Connection open_store(const std::filesystem::path& path);

// The request read from its JSON form, failing the test when it cannot be read.
CommitRequest commit_request(nlohmann::json request);
// {"schemaVersion":1,"workspaceId":..,"commitId":..,"expectedGeneration":..,"batch":..}
nlohmann::json commit_json(std::string_view workspace_id, std::string_view commit_id, std::uint64_t expected_generation,
                           nlohmann::json batch = nlohmann::json::object());
// {"upsert":[{"id":..,"value":..}...],"remove":[...]} from an object of id -> value.
nlohmann::json delta_json(const nlohmann::json& upserts, const nlohmann::json& removes = nlohmann::json::array(),
                          std::string_view rows_name = "upsert");

LoadRequest load_request(std::string_view workspace_id);

// Runs fixed SQL on the connection, failing the test on an error.
void execute_sql(const Connection& connection, std::string_view sql);
// The first column of the first row of `sql` as text (integers in decimal), or "<null>".
std::string query_text(const Connection& connection, std::string_view sql);
std::int64_t query_integer(const Connection& connection, std::string_view sql);

std::string read_file(const std::filesystem::path& path);

}  // namespace testing_support
}  // namespace tessavorin::storage
