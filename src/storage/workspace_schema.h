// The schema of the workspace database "tessavorin.sqlite3", version 1, kept in SQLite's user
// version. Constants only.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessavorin::storage {

// The user version of a file that holds kWorkspaceSchemaSql; a new file has 0, and a file of
// a higher version was written by a newer program.
inline constexpr std::uint32_t kWorkspaceSchemaVersion = 1;

inline constexpr std::string_view kWorkspaceSchemaSql =
    "CREATE TABLE IF NOT EXISTS workspaces (\n"
    "    id TEXT PRIMARY KEY NOT NULL,\n"
    "    account_id TEXT,\n"
    "    generation INTEGER NOT NULL CHECK(generation >= 0 AND generation <= 9007199254740991),\n"
    "    settings TEXT,\n"
    "    cursor TEXT\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS workspace_rows (\n"
    "    workspace_id TEXT NOT NULL REFERENCES workspaces(id),\n"
    "    collection TEXT NOT NULL CHECK(collection IN ('records','revisions','outbox','conflicts')),\n"
    "    id TEXT NOT NULL,\n"
    "    value TEXT NOT NULL,\n"
    "    PRIMARY KEY(workspace_id, collection, id)\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS commit_receipts (\n"
    "    workspace_id TEXT NOT NULL REFERENCES workspaces(id),\n"
    "    commit_id TEXT NOT NULL,\n"
    "    payload_hash TEXT NOT NULL,\n"
    "    generation INTEGER NOT NULL CHECK(generation > 0 AND generation <= 9007199254740991),\n"
    "    PRIMARY KEY(workspace_id, commit_id)\n"
    ");\n";

}  // namespace tessavorin::storage
