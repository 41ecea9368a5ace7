/*
 * Supplies the storage benchmarks with a temporary directory that removes itself, sample records,
 * and a plain SQLite connection carrying the workspace schema. Setup failures abort the process,
 * so no benchmark goes on with a half-made database.
 */
#include "bench_fixture.h"

#include <cstdlib>

#include "storage/workspace_schema.h"

namespace tessavorin::bench {

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessavorin-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

nlohmann::json record_value(int index) {
  // Adding to a twelve-digit base keeps the last UUID group at full width: index 7 ends in
  // 100000000007. Distinct indexes give distinct ids.
  const std::string id = "00000000-0000-4000-8000-" + std::to_string(100000000000 + index);
  return {{"serverVersion", index},
          {"content",
           {{"schemaVersion", 2},
            {"id", id},
            {"kind", "event"},
            {"title", "\u9879\u76ee\u8bc4\u5ba1\u4f1a\u8bae " + std::to_string(index)},
            {"notes", std::string(520, 'n')},
            {"schedule", {{"start", "2025-03-14T09:30:00+08:00"}, {"end", "2025-03-14T10:30:00+08:00"},
                          {"timeZone", "Asia/Shanghai"}, {"allDay", false}}},
            {"recurrence", {{"frequency", "weekly"}, {"interval", 1}, {"count", 10}}},
            {"reminders", nlohmann::json::array({{{"minutesBefore", 15}}, {{"minutesBefore", 1440}}})},
            {"tags", {"\u5de5\u4f5c", "review", "q1"}},
            {"priority", index % 4},
            {"createdAt", "2025-03-01T08:00:00Z"},
            {"updatedAt", "2025-03-02T08:00:00Z"}}}};
}

void bare_execute(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// The caller owns the connection and must close it. NOMUTEX drops SQLite's own locking, so two
// threads must not use it at once.
sqlite3* open_bare_database(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::abort();
  }
  sqlite3_busy_timeout(db, 2000);
  bare_execute(db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;");
  // sqlite3_exec needs terminated text; the temporary string provides it and lives until the call
  // returns.
  bare_execute(db, std::string(storage::kWorkspaceSchemaSql).c_str());
  return db;
}

}  // namespace tessavorin::bench
