// Shared pieces of the storage benchmarks: a scratch directory, a record value of about 1 KB,
// and a bare SQLite connection with the store's own settings for the baselines.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace tessavorin::bench {

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A record row value like the page's: about 1 KB of canonical JSON, varied by `index`.
nlohmann::json record_value(int index);

// A connection with the store's schema and settings (WAL, synchronous FULL, foreign keys,
// busy timeout), opened with plain SQLite calls only. Aborts on failure.
sqlite3* open_bare_database(const std::filesystem::path& path);

// Runs fixed SQL, aborting on failure.
void bare_execute(sqlite3* db, const char* sql);

}  // namespace tessavorin::bench
