/*
 * Applies a commit request to the stored workspace inside one transaction and records a receipt
 * for it. commit_workspace validates the request, looks for an earlier receipt, compares the
 * generation, then settles the account, applies the rows, writes the fields and inserts the
 * receipt before it commits. The order matters: settle_account creates the workspace row that the
 * later updates rely on, and a failing step returns before the commit is reached. The helpers
 * share only the connection and the request, and pass errors up as StorageError.
 */
#include "storage/commit_transaction.h"

#include <optional>

#include "canonical/canonical_json.h"
#include "storage/commit_validation.h"
#include "storage/stored_columns.h"

namespace tessavorin::storage {
namespace {

constexpr std::string_view kSelectReceipt =
    "SELECT payload_hash, generation FROM commit_receipts WHERE workspace_id = ?1 AND commit_id = ?2";
constexpr std::string_view kSelectWorkspace = "SELECT account_id, generation FROM workspaces WHERE id = ?1";
// A new workspace starts at generation 0; apply_fields raises it to 1 within the same commit.
constexpr std::string_view kInsertWorkspace = "INSERT INTO workspaces (id, account_id, generation) VALUES (?1, ?2, 0)";
constexpr std::string_view kSelectRowValue =
    "SELECT value FROM workspace_rows WHERE workspace_id = ?1 AND collection = ?2 AND id = ?3";
// `excluded.value` is the value that the insert tried to write, so a row with the same workspace,
// collection and id has its value replaced.
constexpr std::string_view kUpsertRow =
    "INSERT INTO workspace_rows (workspace_id, collection, id, value) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (workspace_id, collection, id) DO UPDATE SET value = excluded.value";
constexpr std::string_view kDeleteRow =
    "DELETE FROM workspace_rows WHERE workspace_id = ?1 AND collection = ?2 AND id = ?3";
// The updates below take the new value as ?1 and the workspace id as ?2, the reverse of the
// statements above. An UPDATE that matches no row is not an error in SQL, so the workspace row
// must exist by then.
constexpr std::string_view kUpdateSettings = "UPDATE workspaces SET settings = ?1 WHERE id = ?2";
constexpr std::string_view kUpdateCursor = "UPDATE workspaces SET cursor = ?1 WHERE id = ?2";
constexpr std::string_view kUpdateGeneration = "UPDATE workspaces SET generation = ?1 WHERE id = ?2";
constexpr std::string_view kInsertReceipt =
    "INSERT INTO commit_receipts (workspace_id, commit_id, payload_hash, generation) VALUES (?1, ?2, ?3, ?4)";

base::Unexpected<StorageError> invalid() { return fail(StorageError::invalid_input()); }

struct Receipt {
  std::string payload_hash;
  std::uint64_t generation;
};

// `account_id` is empty when the column holds NULL, which is a different case from a workspace
// that is not stored at all.
struct StoredWorkspace {
  std::optional<std::string> account_id;
  std::uint64_t generation;
};

// Prepares `sql`, lets `bind` bind its parameters and runs it to the end.
template <class Bind>
StorageResult<void> run_statement(const Connection& connection, std::string_view sql, Bind bind) {
  auto statement = Statement::prepare(connection, sql);
  if (!statement) return fail(statement.error());
  bind(*statement);
  return statement->run();
}

// Has three outcomes: an error, an empty optional when this workspace has no such commit id, or
// the receipt. The same commit id in another workspace does not match.
StorageResult<std::optional<Receipt>> find_receipt(const Connection& connection, const CommitRequest& request) {
  auto statement = Statement::prepare(connection, kSelectReceipt);
  if (!statement) return fail(statement.error());
  statement->bind_text(1, request.workspace_id);
  statement->bind_text(2, request.commit_id);
  const auto row = statement->step();
  if (!row) return fail(row.error());
  if (!*row) return std::optional<Receipt>();
  const auto payload_hash = statement->column_text(0);
  const auto generation = read_stored_generation(*statement, 1);
  // A row that exists but cannot be read is a storage error. Treating it as "no receipt" would let
  // a repeated commit be applied again.
  if (!payload_hash || !generation) return fail(StorageError::storage_io());
  // The hash is copied into a string of its own, as the statement it came from ends with this
  // function.
  return std::optional<Receipt>(Receipt{std::string(*payload_hash), *generation});
}

StorageResult<std::optional<StoredWorkspace>> find_workspace(const Connection& connection, std::string_view id) {
  auto statement = Statement::prepare(connection, kSelectWorkspace);
  if (!statement) return fail(statement.error());
  statement->bind_text(1, id);
  const auto row = statement->step();
  if (!row) return fail(row.error());
  if (!*row) return std::optional<StoredWorkspace>();
  auto account_id = read_nullable_text(*statement, 0);
  const auto generation = read_stored_generation(*statement, 1);
  // Two levels are at work here: the outer result says whether the column could be read, and the
  // optional inside it says whether it holds a text or NULL.
  if (!account_id || !generation) return fail(StorageError::storage_io());
  return std::optional<StoredWorkspace>(StoredWorkspace{std::move(*account_id), *generation});
}

// The account of a new workspace is the batch's text, or NULL; an existing workspace keeps
// its account, and a batch may only restate it.
StorageResult<void> settle_account(const Connection& connection, const CommitRequest& request,
                                   const std::optional<StoredWorkspace>& stored) {
  const std::optional<SetValue>& account = request.batch.account_id;
  if (!stored) {
    return run_statement(connection, kInsertWorkspace, [&](Statement& insert) {
      insert.bind_text(1, request.workspace_id);
      if (account && account->value.is_string()) {
        insert.bind_text(2, account->value.get_ref<const std::string&>());
      } else {
        insert.bind_null(2);
      }
    });
  }
  if (!account) return {};
  // With "a" stored, only the text "a" passes; null or "b" is refused. With NULL stored, only null
  // passes, so a workspace created without an account cannot gain one through a later batch.
  const bool restated = stored->account_id ? account->value.is_string() &&
                                                 account->value.get_ref<const std::string&>() == *stored->account_id
                                           : account->value.is_null();
  if (!restated) return invalid();
  return {};
}

// Applies the collections one after another and stops at the first failure. Only revisions pass
// true for append_only, which makes apply_collection_delta compare stored values before it writes.
StorageResult<void> apply_rows(const Connection& connection, const CommitRequest& request) {
  const Batch& batch = request.batch;
  const auto apply = [&](std::string_view collection, const std::vector<Row>& rows,
                         const std::vector<std::string>& removed, bool append_only) {
    return apply_collection_delta(connection, request.workspace_id, collection, rows, removed, append_only);
  };
  if (batch.records) {
    if (auto applied = apply("records", batch.records->upsert, batch.records->remove, false); !applied) return applied;
  }
  if (batch.outbox) {
    if (auto applied = apply("outbox", batch.outbox->upsert, batch.outbox->remove, false); !applied) return applied;
  }
  if (batch.conflicts) {
    if (auto applied = apply("conflicts", batch.conflicts->upsert, batch.conflicts->remove, false); !applied) {
      return applied;
    }
  }
  if (batch.revisions) {
    if (auto applied = apply("revisions", batch.revisions->append, batch.revisions->remove, true); !applied) {
      return applied;
    }
  }
  return {};
}

StorageResult<void> apply_fields(const Connection& connection, const CommitRequest& request,
                                 std::uint64_t new_generation) {
  const Batch& batch = request.batch;
  if (batch.settings) {
    // The canonical text is what gets stored, so settings that differ only in member order end up
    // as the same text.
    const auto text = canonical::canonical_json_string(batch.settings->value, kMaxBatchBytes);
    if (!text) return invalid();
    auto updated = run_statement(connection, kUpdateSettings, [&](Statement& update) {
      update.bind_text(1, *text);  // JSON null is stored as the text "null"
      update.bind_text(2, request.workspace_id);
    });
    if (!updated) return updated;
  }
  if (batch.cursor) {
    auto updated = run_statement(connection, kUpdateCursor, [&](Statement& update) {
      // Unlike settings, a cursor is stored as plain text without JSON quotes, and a value that is
      // not a text becomes SQL NULL.
      if (batch.cursor->value.is_string()) {
        update.bind_text(1, batch.cursor->value.get_ref<const std::string&>());
      } else {
        update.bind_null(1);
      }
      update.bind_text(2, request.workspace_id);
    });
    if (!updated) return updated;
  }
  // Runs for an empty batch too, so a newly applied commit moves the generation on even if it
  // changes nothing else. The cast keeps the value, since the caller holds the generation to 2^53
  // - 1 at most.
  return run_statement(connection, kUpdateGeneration, [&](Statement& update) {
    update.bind_integer(1, static_cast<std::int64_t>(new_generation));
    update.bind_text(2, request.workspace_id);
  });
}

}  // namespace

StorageResult<CommitResult> commit_workspace(const Connection& connection, const CommitRequest& request) {
  // Validation comes before the transaction, so a refused request does not take the database's
  // write lock. Its result is the payload hash that receipts are compared with and store.
  const auto payload_hash = validate_commit_request(request);
  if (!payload_hash) return fail(payload_hash.error());

  // An immediate transaction takes SQLite's write lock at once. No other connection can then
  // change the generation between the check below and the writes that depend on it.
  auto transaction = Transaction::begin(connection, Transaction::Kind::Immediate);
  if (!transaction) return fail(transaction.error());

  // The receipt comes before the generation, so a repeated commit is answered even after
  // later commits moved the generation on.
  const auto receipt = find_receipt(connection, request);
  if (!receipt) return fail(receipt.error());
  // A receipt with the same hash means that this commit was already applied: its recorded
  // generation is returned and nothing is written. A different hash means that the id was used for
  // another payload.
  if (*receipt) {
    if ((*receipt)->payload_hash != *payload_hash) return fail(StorageError::commit_id_reused());
    if (auto committed = transaction->commit(); !committed) return fail(committed.error());
    return CommitResult{1, (*receipt)->generation, true};
  }

  const auto stored = find_workspace(connection, request.workspace_id);
  if (!stored) return fail(stored.error());
  // A workspace that is not stored counts as generation 0, so its first commit must expect 0 and
  // yields 1.
  const std::uint64_t current = *stored ? (*stored)->generation : 0;
  // With 7 stored and 6 expected, the request is refused and the error carries 7, the generation
  // now in the store.
  if (current != request.expected_generation) return fail(StorageError::cas_conflict(current));
  if (current >= canonical::kMaxSafeInteger) return invalid();  // the generation cannot rise past 2^53 - 1
  const std::uint64_t next = current + 1;

  if (auto settled = settle_account(connection, request, *stored); !settled) return fail(settled.error());
  if (auto applied = apply_rows(connection, request); !applied) return fail(applied.error());
  if (auto written = apply_fields(connection, request, next); !written) return fail(written.error());
  // The receipt is written in the same transaction as the changes, so the two are kept or lost
  // together. Writing it separately could leave an applied commit that a repeat would not
  // recognise.
  auto receipted = run_statement(connection, kInsertReceipt, [&](Statement& insert) {
    insert.bind_text(1, request.workspace_id);
    insert.bind_text(2, request.commit_id);
    insert.bind_text(3, *payload_hash);
    insert.bind_integer(4, static_cast<std::int64_t>(next));
  });
  if (!receipted) return fail(receipted.error());
  if (auto committed = transaction->commit(); !committed) return fail(committed.error());
  return CommitResult{1, next, false};
}

// Writes the rows first and removes ids afterwards, so an id found in both lists ends up removed.
// The statements are prepared once and reset before each use. The caller must hold a transaction,
// because a failure midway leaves the earlier rows written.
StorageResult<void> apply_collection_delta(const Connection& connection, std::string_view workspace_id,
                                           std::string_view collection, const std::vector<Row>& rows,
                                           const std::vector<std::string>& removed_ids, bool append_only) {
  auto upsert = Statement::prepare(connection, kUpsertRow);
  if (!upsert) return fail(upsert.error());
  // Stays empty for collections whose rows may be replaced, and so also serves as the flag for the
  // comparison in the loop.
  std::optional<Statement> select_stored;
  if (append_only) {
    auto prepared = Statement::prepare(connection, kSelectRowValue);
    if (!prepared) return fail(prepared.error());
    select_stored.emplace(std::move(*prepared));
  }
  for (const Row& row : rows) {
    // The value is turned into canonical text before any comparison, and one that cannot be
    // written within kMaxRowValueBytes is refused.
    const auto text = canonical::canonical_json_string(row.value, kMaxRowValueBytes);
    if (!text) return invalid();
    if (select_stored) {
      Statement& select = *select_stored;
      if (auto reset = select.reset(); !reset) return reset;
      select.bind_text(1, workspace_id);
      select.bind_text(2, collection);
      select.bind_text(3, row.id);
      const auto found = select.step();
      if (!found) return fail(found.error());
      // No stored row means that the revision is new. If an id occurs twice in `rows`, the second
      // one is compared with the text that the first has just written.
      if (*found) {
        const auto stored_text = select.column_text(0);
        if (!stored_text) return fail(StorageError::storage_io());
        if (*stored_text != *text) return invalid();  // a revision is never rewritten
      }
    }
    // A matching revision also gets here and is written again with the same text, which leaves its
    // value as it was.
    if (auto reset = upsert->reset(); !reset) return reset;
    upsert->bind_text(1, workspace_id);
    upsert->bind_text(2, collection);
    upsert->bind_text(3, row.id);
    upsert->bind_text(4, *text);
    if (auto written = upsert->run(); !written) return written;
  }
  auto remove = Statement::prepare(connection, kDeleteRow);
  if (!remove) return fail(remove.error());
  for (const std::string& id : removed_ids) {
    if (auto reset = remove->reset(); !reset) return reset;
    remove->bind_text(1, workspace_id);
    remove->bind_text(2, collection);
    remove->bind_text(3, id);
    // Deleting an id that is not stored affects no row and is not an error in SQL.
    if (auto removed = remove->run(); !removed) return removed;
  }
  return {};
}

}  // namespace tessavorin::storage
