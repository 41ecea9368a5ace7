/*
 * Runs the Connection, Statement and Transaction wrappers against a real database file in a
 * scratch directory. The fixture gives each test a fresh file and connection. Besides the
 * wrappers' own answers, some tests ask the raw SQLite handle which statements it still holds, or
 * whether a transaction is open, to check what a wrapper leaves behind once it goes out of scope.
 */
#include "storage/sqlite.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "storage_test_support.h"

namespace tessavorin::storage {
namespace {

using namespace testing_support;

class SqliteTest : public testing::Test {
 protected:
  // Walks SQLite's own list of prepared statements, where a null second argument asks for the
  // first one. Statements that are kept but not in use count too.
  int statements_on_connection() const {
    int count = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(connection_.handle(), nullptr); s != nullptr;
         s = sqlite3_next_stmt(connection_.handle(), s)) {
      ++count;
    }
    return count;
  }

  ScratchDirectory directory_;
  // Declared after the directory, so it is destroyed first and the file is closed before its
  // directory is removed.
  Connection connection_ = *Connection::open(directory_.file("plain.sqlite3").string(),
                                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
};

TEST_F(SqliteTest, KeepsOneStatementPerTextAndASecondOneOnlyWhileTheFirstIsInUse) {
  for (int i = 0; i < 3; ++i) {
    auto statement = Statement::prepare(connection_, "SELECT ?1");
    ASSERT_TRUE(statement.has_value());
    statement->bind_integer(1, i);
    ASSERT_TRUE(*statement->step());
    EXPECT_EQ(statement->column_integer(0), i);  // fresh bindings every time
  }
  // Three rounds with the same text leave one statement, so a finished Statement stays prepared
  // for the next caller.
  EXPECT_EQ(statements_on_connection(), 1);
  {
    auto outer = Statement::prepare(connection_, "SELECT 1");
    auto inner = Statement::prepare(connection_, "SELECT 1");
    ASSERT_TRUE(outer.has_value() && inner.has_value());
    EXPECT_TRUE(*outer->step());
    EXPECT_TRUE(*inner->step());
    // The kept "SELECT ?1" plus outer and inner, which cannot share a statement while both are
    // being stepped.
    EXPECT_EQ(statements_on_connection(), 3);
  }
  // One "SELECT 1" is kept for reuse and the second copy is gone.
  EXPECT_EQ(statements_on_connection(), 2);
}

TEST_F(SqliteTest, RefusesTextsThatAreNotExactlyOneStatement) {
  EXPECT_EQ(Statement::prepare(connection_, "SELECT 1; SELECT 2").error(), StorageError::storage_io());
  EXPECT_EQ(Statement::prepare(connection_, "SELEKT 1").error(), StorageError::storage_io());
  EXPECT_EQ(Statement::prepare(connection_, "").error(), StorageError::storage_io());
}

TEST_F(SqliteTest, ABindFailureIsReportedByTheNextStep) {
  auto statement = Statement::prepare(connection_, "SELECT ?1");
  // The text has only ?1, so index 2 is out of range. The failure sticks until reset() clears it.
  statement->bind_text(2, "no such parameter");
  EXPECT_EQ(statement->step().error(), StorageError::storage_io());
  ASSERT_TRUE(statement->reset().has_value());
  statement->bind_text(1, "x");
  EXPECT_TRUE(*statement->step());
}

TEST_F(SqliteTest, ColumnsConvertOnlyFromTheirOwnType) {
  auto statement = Statement::prepare(connection_, "SELECT 'text', 7, x'41', CAST(x'ff' AS TEXT), NULL, 1.5");
  ASSERT_TRUE(*statement->step());
  EXPECT_EQ(statement->column_text(0), "text");
  EXPECT_EQ(statement->column_text(1), std::nullopt);
  EXPECT_EQ(statement->column_text(2), std::nullopt);
  EXPECT_EQ(statement->column_text(3), std::nullopt);  // not UTF-8
  EXPECT_EQ(statement->column_text(4), std::nullopt);
  EXPECT_TRUE(statement->column_is_null(4));
  EXPECT_EQ(statement->column_integer(1), 7);
  EXPECT_EQ(statement->column_integer(0), std::nullopt);
  // 1.5 is not cut down to 1.
  EXPECT_EQ(statement->column_integer(5), std::nullopt);
}

TEST_F(SqliteTest, ATransactionRollsBackUnlessCommitted) {
  execute_sql(connection_, "CREATE TABLE t (x)");
  {
    auto transaction = Transaction::begin(connection_, Transaction::Kind::Immediate);
    ASSERT_TRUE(execute(connection_, "INSERT INTO t VALUES (1)").has_value());
  }
  EXPECT_EQ(query_integer(connection_, "SELECT count(*) FROM t"), 0);
  {
    auto transaction = Transaction::begin(connection_, Transaction::Kind::Deferred);
    ASSERT_TRUE(execute(connection_, "INSERT INTO t VALUES (2)").has_value());
    ASSERT_TRUE(transaction->commit().has_value());
  }
  EXPECT_EQ(query_integer(connection_, "SELECT count(*) FROM t"), 1);
  // Non-zero means no transaction is still open.
  EXPECT_NE(sqlite3_get_autocommit(connection_.handle()), 0);
}

}  // namespace
}  // namespace tessavorin::storage
