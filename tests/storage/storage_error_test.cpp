/*
 * Pins down two mappings of StorageError with tables of cases: its JSON form, compared as exact
 * text, and the kind it takes from an SQLite result code.
 */
#include "storage/storage_error.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "storage_test_support.h"

namespace tessavorin::storage {
namespace {

TEST(StorageErrorToJson, CarriesTheCodeAndOnlyForCasConflictTheGeneration) {
  struct Case {
    StorageError error;
    const char* json;
  };
  // The generation 0 case makes sure that zero is written out like any other generation and not
  // dropped as if it were absent.
  for (const Case& c : {Case{StorageError::cas_conflict(7), R"({"code":"CAS_CONFLICT","currentGeneration":7})"},
                        Case{StorageError::cas_conflict(0), R"({"code":"CAS_CONFLICT","currentGeneration":0})"},
                        Case{StorageError::commit_id_reused(), R"({"code":"COMMIT_ID_REUSED"})"},
                        Case{StorageError::invalid_input(), R"({"code":"INVALID_INPUT"})"},
                        Case{StorageError::schema_unsupported(), R"({"code":"SCHEMA_UNSUPPORTED"})"},
                        Case{StorageError::storage_busy(), R"({"code":"STORAGE_BUSY"})"},
                        Case{StorageError::storage_io(), R"({"code":"STORAGE_IO"})"}}) {
    EXPECT_EQ(storage_error_to_json(c.error).dump(), c.json);
  }
}

TEST(StorageErrorFromSqlite, BusyAndLockedWithTheirExtendedCodesAreBusyAllElseIo) {
  struct Case {
    int result_code;
    StorageError::Kind kind;
  };
  using Kind = StorageError::Kind;
  // An extended SQLite code holds its primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517,
  // and 517 & 0xff is 5, SQLITE_BUSY. Both forms are listed because a comparison with the primary
  // code alone would turn the extended ones into StorageIo.
  for (const Case& c : {Case{SQLITE_BUSY, Kind::StorageBusy}, Case{SQLITE_BUSY_SNAPSHOT, Kind::StorageBusy},
                        Case{SQLITE_BUSY_RECOVERY, Kind::StorageBusy}, Case{SQLITE_LOCKED, Kind::StorageBusy},
                        Case{SQLITE_LOCKED_SHAREDCACHE, Kind::StorageBusy}, Case{SQLITE_IOERR, Kind::StorageIo},
                        Case{SQLITE_IOERR_FSYNC, Kind::StorageIo}, Case{SQLITE_CORRUPT, Kind::StorageIo},
                        Case{SQLITE_CONSTRAINT_CHECK, Kind::StorageIo}, Case{SQLITE_FULL, Kind::StorageIo},
                        Case{SQLITE_NOTADB, Kind::StorageIo}}) {
    EXPECT_EQ(StorageError::from_sqlite(c.result_code).kind(), c.kind) << c.result_code;
  }
}

}  // namespace
}  // namespace tessavorin::storage
