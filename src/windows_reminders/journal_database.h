// The reminder database "windows-reminders.sqlite3": user version 1, WAL, one table
// "reminder_journal" whose single row (id 1) holds the journal text. Every reminder command
// and activation take opens it afresh, uses the connection on its own thread and closes it.
//
// Opening: read-write, created when missing, a busy timeout of 2000 ms; a user version other
// than 0 or 1 is "SCHEMA_UNSUPPORTED" before anything is written; then one batch switches to
// WAL, sets synchronous FULL and, in one immediate transaction, creates the table and sets the
// version to 1. Every other failure is "PLATFORM_OPERATION_FAILED".
//
// Not thread-safe: a connection belongs to the thread that opened it.
#pragma once

#include <filesystem>

#include "storage/sqlite.h"
#include "windows_reminders/journal.h"

namespace tessavorin::windows_reminders {

// The schema batch, run on every open.
inline constexpr std::string_view kJournalSchemaBatch =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS "
    "reminder_journal(id INTEGER PRIMARY KEY CHECK(id=1), value TEXT NOT NULL); PRAGMA user_version=1; COMMIT;";

inline constexpr int kJournalBusyTimeoutMs = 2000;

PlatformResult<storage::Connection> open_reminder_journal(const std::filesystem::path& path);

// The stored journal, or the empty journal when no row was ever written. Writes nothing.
PlatformResult<Journal> read_reminder_journal(const storage::Connection& connection);

// Replaces the row's whole value with `journal` in one statement; "INVALID_INPUT" (nothing
// written) when its text would pass kMaxJournalBytes.
PlatformResult<void> write_reminder_journal(const storage::Connection& connection, const Journal& journal);

}  // namespace tessavorin::windows_reminders
