/*
 * Reads a workspace back from the database, either whole or only its generation. The full load
 * opens a transaction, reads the workspace row, reads the collection rows only if that row exists,
 * and commits. An early return on failure leaves the rollback to the transaction's destructor, and
 * the partly filled snapshot is dropped. Stored JSON texts pass through parse_stored_json on both
 * paths that read them.
 */
#include "storage/workspace_load.h"

#include "json/parse.h"
#include "storage/stored_columns.h"
#include "storage_id/storage_id.h"

namespace tessavorin::storage {
namespace {

constexpr std::string_view kSelectWorkspace =
    "SELECT account_id, generation, settings, cursor FROM workspaces WHERE id = ?1";
// read_rows appends in the order rows arrive, so the order of ids within each list comes from this
// ORDER BY.
constexpr std::string_view kSelectRows =
    "SELECT collection, id, value FROM workspace_rows WHERE workspace_id = ?1 ORDER BY collection, id";
constexpr std::string_view kSelectGeneration = "SELECT generation FROM workspaces WHERE id = ?1";

// The version is judged before the id, so a request wrong in both gets SCHEMA_UNSUPPORTED.
StorageResult<void> check_request(const LoadRequest& request) {
  if (request.schema_version != 1) return fail(StorageError::schema_unsupported());
  if (!storage_id::is_storage_id(request.workspace_id)) return fail(StorageError::invalid_input());
  return {};
}

// The pointer leads into `snapshot` itself. An unknown name gives null, which read_rows reports as
// STORAGE_IO.
std::vector<Row>* collection_list(WorkspaceSnapshot& snapshot, std::string_view collection) {
  if (collection == "records") return &snapshot.records;
  if (collection == "revisions") return &snapshot.revisions;
  if (collection == "outbox") return &snapshot.outbox;
  if (collection == "conflicts") return &snapshot.conflicts;
  return nullptr;
}

// Fills the snapshot from the workspace row; false when the workspace has none.
StorageResult<bool> read_workspace_row(const Connection& connection, WorkspaceSnapshot& snapshot) {
  auto statement = Statement::prepare(connection, kSelectWorkspace);
  if (!statement) return fail(statement.error());
  statement->bind_text(1, snapshot.workspace_id);
  const auto row = statement->step();
  // Passes on a failure or the false for no row; the snapshot then keeps its defaults, such as
  // generation 0.
  if (!row || !*row) return row;
  auto account_id = read_nullable_text(*statement, 0);
  const auto generation = read_stored_generation(*statement, 1);
  auto settings = read_nullable_text(*statement, 2);
  auto cursor = read_nullable_text(*statement, 3);
  // All four columns are checked before the first is stored in the snapshot.
  if (!account_id || !generation || !settings || !cursor) return fail(StorageError::storage_io());
  snapshot.account_id = std::move(*account_id);
  snapshot.generation = *generation;
  snapshot.cursor = std::move(*cursor);
  // With NULL in the column, `settings` stays the JSON null it was created as.
  if (settings->has_value()) {
    auto value = parse_stored_json(**settings);
    if (!value) return fail(value.error());
    snapshot.settings = std::move(*value);
  }
  return true;
}

StorageResult<void> read_rows(const Connection& connection, WorkspaceSnapshot& snapshot) {
  auto statement = Statement::prepare(connection, kSelectRows);
  if (!statement) return fail(statement.error());
  statement->bind_text(1, snapshot.workspace_id);
  for (;;) {
    const auto row = statement->step();
    if (!row) return fail(row.error());
    if (!*row) return {};
    // These views last only until the next step(), so the id is copied and the value parsed within
    // this pass.
    const auto collection = statement->column_text(0);
    const auto id = statement->column_text(1);
    const auto text = statement->column_text(2);
    std::vector<Row>* list = collection ? collection_list(snapshot, *collection) : nullptr;
    if (list == nullptr || !id || !text) return fail(StorageError::storage_io());
    auto value = parse_stored_json(*text);
    if (!value) return fail(value.error());
    list->push_back(Row{std::string(*id), std::move(*value)});
  }
}

}  // namespace

StorageResult<WorkspaceSnapshot> load_workspace(const Connection& connection, const LoadRequest& request) {
  if (auto checked = check_request(request); !checked) return fail(checked.error());
  // A deferred BEGIN takes no lock; the state that both queries share is fixed by the first
  // SELECT.
  auto transaction = Transaction::begin(connection, Transaction::Kind::Deferred);
  if (!transaction) return fail(transaction.error());
  WorkspaceSnapshot snapshot;
  // Must be set before the reads, which bind the id from the snapshot.
  snapshot.workspace_id = request.workspace_id;
  const auto found = read_workspace_row(connection, snapshot);
  if (!found) return fail(found.error());
  if (*found) {
    if (auto rows = read_rows(connection, snapshot); !rows) return fail(rows.error());
  }
  // Both readers have released their statements by now, so no query is still open when the
  // transaction ends.
  if (auto committed = transaction->commit(); !committed) return fail(committed.error());
  return snapshot;
}

// A single SELECT sees one state of the file by itself, so no explicit transaction is opened.
StorageResult<GenerationResult> read_workspace_generation(const Connection& connection, const LoadRequest& request) {
  if (auto checked = check_request(request); !checked) return fail(checked.error());
  auto statement = Statement::prepare(connection, kSelectGeneration);
  if (!statement) return fail(statement.error());
  statement->bind_text(1, request.workspace_id);
  const auto row = statement->step();
  if (!row) return fail(row.error());
  // No row is not an error: the default result carries generation 0.
  if (!*row) return GenerationResult{};
  const auto generation = read_stored_generation(*statement, 0);
  if (!generation) return fail(generation.error());
  return GenerationResult{1, *generation};
}

StorageResult<nlohmann::json> parse_stored_json(std::string_view text) {
  auto value = json::parse_json(text, kMaxStoredJsonDepth);
  // The parser's own error is dropped, since bad stored text is a fault of the file and not of the
  // request.
  if (!value) return fail(StorageError::storage_io());
  return std::move(*value);
}

}  // namespace tessavorin::storage
