/*
 * Runs SQL against a small SQLite table to pin down how the executor behaves: how stored values
 * become JSON, how text parameters are bound, which statements are refused and what a change
 * reports. `run_query` answers rows and `run_execute` a change count, and both take a single
 * statement with exactly the parameters it needs. After a refusal the tests read the table again,
 * since an error alone does not prove that nothing was changed. The last test covers the
 * transaction and savepoint guards, which undo their work unless it is committed or released.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "db/statement.hpp"
#include "db_support.hpp"

using namespace orv;
using db::run_execute;
using db::run_query;
using ipc::Json;
using test::error_of;
using test::scalar;

namespace {

class Executor : public ::testing::Test {
 protected:
  // Declared before the connection, so the connection closes before the directory holding its file
  // goes.
  test::TempDir dir;
  db::Connection c = db::Connection::open(dir.path() / "x.db");

  // Tests rely on these three rows and on i being 1, 2 and 3; the columns r, s and b start as
  // NULL.
  void SetUp() override {
    c.exec(R"(
      CREATE TABLE t (k TEXT PRIMARY KEY, i INTEGER, r REAL, s TEXT, b BLOB);
      INSERT INTO t (k, i) VALUES ('a', 1), ('b', 2), ('c', 3);
    )");
  }
  Json count() { return scalar(c, "SELECT COUNT(*) FROM t"); }
};

TEST_F(Executor, EveryStoredKindHasItsJsonForm) {
  // The large integer is -(2^53 + 1), which a double cannot hold exactly, so it would come back
  // changed if it passed through one. The two CASTs make texts that are not valid UTF-8, and these
  // come out as empty strings.
  const auto r = run_query(c,
                           "SELECT NULL AS n, 42 AS i, -9007199254740993 AS big, 2.5 AS r, 1e999 AS inf, "
                           "-1e999 AS ninf, 'Nagar ₹ अ' AS t, '' AS empty, CAST(x'c328' AS TEXT) AS bad, "
                           "CAST(x'eda080' AS TEXT) AS surrogate, x'00ff10' AS b, x'' AS zero, 'a' || char(0) || 'b' AS nul",
                           {});
  ASSERT_EQ(r.size(), 1u);
  const Json expected = {
      {"n", nullptr},    {"i", 42},       {"big", -9007199254740993LL}, {"r", 2.5},       {"inf", nullptr},
      {"ninf", nullptr}, {"t", "Nagar ₹ अ"}, {"empty", ""},               {"bad", ""},      {"surrogate", ""},
      {"b", "AP8Q"},     {"zero", ""},     {"nul", std::string("a\0b", 3)},
  };
  // The blob 00 ff 10 arrives as base64: its 24 bits split into 0, 15, 60 and 16, which are A, P,
  // 8 and Q.
  EXPECT_EQ(r[0], expected);
  // The JSON library finds 42 equal to 42.0, so the comparison above cannot tell an integer from a
  // real.
  EXPECT_TRUE(r[0]["i"].is_number_integer());
  EXPECT_TRUE(r[0]["r"].is_number_float());
}

TEST_F(Executor, RowsComeInStatementOrderAndTheLaterOfTwoSameNamedColumnsWins) {
  EXPECT_EQ(run_query(c, "SELECT k, i FROM t ORDER BY i DESC", {}),
            Json::parse(R"([{"k":"c","i":3},{"k":"b","i":2},{"k":"a","i":1}])"));
  // Both columns named a share one key and the second value, 2, replaces the first. Keys are
  // case-sensitive, so A stays separate.
  EXPECT_EQ(run_query(c, "SELECT 1 AS a, 2 AS a, 3 AS A", {}), Json::parse(R"([{"a":2,"A":3}])"));
  // The table prefix is not part of the column name: x.k and y.k both become k, and y's 'b' is
  // what remains.
  EXPECT_EQ(run_query(c, "SELECT x.k, y.k FROM t x JOIN t y ON y.i = x.i + 1 WHERE x.k = 'a'", {}),
            Json::parse(R"([{"k":"b"}])"));
  EXPECT_EQ(run_query(c, "SELECT * FROM t WHERE i > 5", {}), Json::array());
}

TEST_F(Executor, ParametersAreTextsAndTwoOfThemMeanNull) {
  struct Case {
    std::string value;
    Json as_text_type, stored_in_integer, stored_type;
  } cases[] = {
      {"__SQL_NULL__", "null", nullptr, "null"},
      {std::string("\0NULL\0", 6), "null", nullptr, "null"},
      {"", "text", "", "text"},
      {"NULL", "text", "NULL", "text"},
      {"null", "text", "null", "text"},
      {"__SQL_NULL__ ", "text", "__SQL_NULL__ ", "text"},
      {std::string("\0NULL", 5), "text", std::string("\0NULL", 5), "text"},
      {"12", "text", 12, "integer"},         // affinity makes numeric texts numbers
      {"12.0", "text", 12, "integer"},
      {"12.5", "text", 12.5, "real"},
      {"12abc", "text", "12abc", "text"},
  };
  for (const auto& k : cases) {
    // A bare parameter has no column type to convert it, so this shows how it was bound. The next
    // lines store it in an INTEGER column, where SQLite turns "12.0" into the integer 12 but
    // leaves "12abc" as text.
    EXPECT_EQ(scalar(c, "SELECT typeof(?1)", {k.value}), k.as_text_type) << k.value;
    ASSERT_EQ(run_execute(c, "UPDATE t SET i = ?1 WHERE k = 'a'", {k.value}), 1);
    EXPECT_EQ(scalar(c, "SELECT i FROM t WHERE k = 'a'"), k.stored_in_integer) << k.value;
    EXPECT_EQ(scalar(c, "SELECT typeof(i) FROM t WHERE k = 'a'"), k.stored_type) << k.value;
  }
  // Numbered and repeated positions bind by number.
  EXPECT_EQ(run_query(c, "SELECT ?2 AS two, ?1 AS one, ?2 || ?1 AS both", {"x", "y"}),
            Json::parse(R"([{"two":"y","one":"x","both":"yx"}])"));
}

TEST_F(Executor, RefusalsAndEngineErrorsRunNothing) {
  struct Case {
    std::string sql;
    std::vector<std::string> params;
    std::string error;
  } cases[] = {
      {"SELECT 1; DELETE FROM t", {}, "Multiple statements provided"},
      {"DELETE FROM t WHERE k = 'a'; DELETE FROM t", {}, "Multiple statements provided"},
      {"DELETE FROM t; not sql at all", {}, "Multiple statements provided"},
      {std::string("DELETE FROM t\0; DELETE FROM t", 29), {}, "Multiple statements provided"},
      {"", {}, "No statement provided"},
      {" -- only a comment\n", {}, "No statement provided"},
      {"DELETE FROM t WHERE k = ?1 OR k = ?2", {"a"}, "Wrong number of parameters passed to query. Got 1, needed 2"},
      {"DELETE FROM t", {"a"}, "Wrong number of parameters passed to query. Got 1, needed 0"},
      {"DELETE FROM t WHERE k = ?3", {"a", "b"}, "Wrong number of parameters passed to query. Got 2, needed 3"},
      {"DELETE FROM nowhere", {}, "no such table: nowhere"},
      {"DELET FROM t", {}, "near \"DELET\": syntax error"},
      {"INSERT INTO t (k) VALUES ('z'), ('a')", {}, "UNIQUE constraint failed: t.k"},
      {"UPDATE t SET k = 'a' WHERE k = 'b'", {}, "UNIQUE constraint failed: t.k"},
  };
  for (const auto& k : cases) {
    // Both entry points must refuse with the same words, even for a change sent as a query.
    for (const bool as_query : {true, false}) {
      const auto err = error_of([&] {
        if (as_query) {
          run_query(c, k.sql, k.params);
        } else {
          run_execute(c, k.sql, k.params);
        }
      });
      EXPECT_EQ(err, k.error) << k.sql << (as_query ? " (query)" : " (execute)");
      // The insert of 'z' and 'a' fails at its second row, so a count of 3 also shows that 'z' was
      // taken back.
      EXPECT_EQ(count(), 3) << k.sql;
      // The refused UPDATE would leave the count alone, so the key of row 2 is checked as well.
      EXPECT_EQ(scalar(c, "SELECT k FROM t WHERE i = 2"), "b") << k.sql;
    }
  }
  // Trailing semicolons, blanks and comments are not a second statement.
  EXPECT_EQ(run_execute(c, "DELETE FROM t WHERE k = 'c'; ; -- gone\n/* done */ ", {}), 1);
  EXPECT_EQ(count(), 2);
}

TEST_F(Executor, ExecuteAnswersTheChangeCount) {
  EXPECT_EQ(run_execute(c, "INSERT INTO t (k) VALUES ('d'), ('e')", {}), 2);
  // The two rows just added have no i, so three of the five match.
  EXPECT_EQ(run_execute(c, "UPDATE t SET s = ?1 WHERE i IS NOT NULL", {"x"}), 3);
  EXPECT_EQ(run_execute(c, "DELETE FROM t WHERE k = ?1", {"nobody"}), 0);
  // Counts the rows matched by the statement, five here, and not those whose value differs. The
  // statements below change no rows and so report this 5 again.
  EXPECT_EQ(run_execute(c, "UPDATE t SET r = 1.5", {}), 5);
  // Other statements report what the last INSERT, UPDATE or DELETE left.
  EXPECT_EQ(run_execute(c, "CREATE TABLE other (x)", {}), 5);
  // A query that yields no row is no refusal.
  EXPECT_EQ(run_execute(c, "SELECT k FROM t WHERE k = 'nobody'", {}), 5);
}

TEST_F(Executor, ExecuteRefusesRowsAndUndoesWhatTheStatementDid) {
  struct Case {
    std::string sql;
  } cases[] = {
      {"SELECT k FROM t"},
      {"INSERT INTO t (k) VALUES ('new') RETURNING k"},
      {"DELETE FROM t RETURNING k"},
      {"UPDATE t SET i = i + 10 RETURNING i"},
  };
  // Compared after each refusal, because a RETURNING statement has already changed rows by the
  // time it yields one.
  const auto before = run_query(c, "SELECT * FROM t ORDER BY k", {});
  for (const auto& k : cases) {
    EXPECT_EQ(error_of([&] { run_execute(c, k.sql, {}); }), "Execute returned results - did you mean to call query?")
        << k.sql;
    EXPECT_EQ(run_query(c, "SELECT * FROM t ORDER BY k", {}), before) << k.sql;
  }
  // RETURNING that yields nothing is a plain change; the same statement through query answers rows.
  EXPECT_EQ(run_execute(c, "DELETE FROM t WHERE k = 'nobody' RETURNING k", {}), 0);
  // Through `run_query` the same kind of statement is kept: 'a' is deleted and its row returned,
  // which leaves two.
  EXPECT_EQ(run_query(c, "DELETE FROM t WHERE k = 'a' RETURNING k", {}), Json::parse(R"([{"k":"a"}])"));
  EXPECT_EQ(count(), 2);
  // No savepoint or transaction is left open behind a refusal.
  EXPECT_EQ(scalar(c, "SELECT 1"), 1);
  // SQLite refuses BEGIN inside an open transaction, so this would throw if a refusal had left one
  // behind.
  EXPECT_NO_THROW(c.exec("BEGIN; COMMIT;"));
}

TEST_F(Executor, QueryRunsAChangeOnceAndAnswersNoRows) {
  EXPECT_EQ(run_query(c, "INSERT INTO t (k, i) VALUES (?1, ?2)", {"q", "9"}), Json::array());
  // The answer above is empty for a change, so the table has to show that it ran. The text "9" was
  // stored as a number in the INTEGER column.
  EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM t WHERE k = 'q' AND i = 9"), 1);
}

TEST(ExecutorValues, RealsThatJsonCannotCarryBecomeNull) {
  EXPECT_EQ(db::real_to_json(std::numeric_limits<double>::quiet_NaN()), nullptr);
  EXPECT_EQ(db::real_to_json(std::numeric_limits<double>::infinity()), nullptr);
  EXPECT_EQ(db::real_to_json(-std::numeric_limits<double>::infinity()), nullptr);
  EXPECT_EQ(db::real_to_json(-0.25), -0.25);
  // The largest finite double still passes, so size alone does not turn a value into null.
  EXPECT_EQ(db::real_to_json(std::numeric_limits<double>::max()), std::numeric_limits<double>::max());
}

TEST(ExecutorValues, Utf8Validation) {
  struct Case {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ascii", true},
      {"₹ ग ✓ \xF0\x9F\x92\x8D", true},     // 2-, 3- and 4-byte forms
      {"\xF4\x8F\xBF\xBF", true},             // U+10FFFF
      {"\xC3", false},                        // cut short
      {"\xC3\x28", false},                    // bad continuation
      {"\xC0\xAF", false},                    // overlong '/'
      {"\xE0\x80\xAF", false},                // overlong
      {"\xED\xA0\x80", false},                // surrogate
      {"\xF4\x90\x80\x80", false},            // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\x80", false},                        // lone continuation
      {"ok \xFF", false},
  };
  // The failure message has to print bytes that may not be UTF-8. A plain dump would throw on
  // them, so bad ones are replaced and the rest is escaped to ASCII.
  for (const auto& k : cases) EXPECT_EQ(db::is_valid_utf8(k.bytes), k.valid) << Json(k.bytes).dump(-1, ' ', true, Json::error_handler_t::replace);
}

TEST_F(Executor, ATransactionRollsBackUnlessCommitted) {
  {
    db::Transaction tx(c);
    run_execute(c, "DELETE FROM t", {});
    // The connection sees its own uncommitted delete, so the 3 after the block can come just from
    // the rollback.
    EXPECT_EQ(count(), 0);
  }
  EXPECT_EQ(count(), 3);
  {
    db::Transaction tx(c);
    run_execute(c, "DELETE FROM t WHERE k = 'a'", {});
    {
      // Nested in the transaction: leaving this block without a release brings back 'b' and 'c',
      // while the earlier delete of 'a' stays and is committed.
      db::Savepoint inner(c, "inner");
      run_execute(c, "DELETE FROM t", {});
    }  // unreleased: only the inner delete is undone
    tx.commit();
  }
  EXPECT_EQ(count(), 2);
  // A failure inside unwinds through the transaction, which then undoes the earlier statements.
  EXPECT_EQ(error_of([&] {
              db::Transaction tx(c);
              run_execute(c, "DELETE FROM t WHERE k = 'b'", {});
              // 'c' is still stored, so this insert fails and `commit` is not reached. The delete
              // of 'b' is undone with it and the count stays at 2.
              run_execute(c, "INSERT INTO t (k) VALUES ('c')", {});
              tx.commit();
            }),
            "UNIQUE constraint failed: t.k");
  EXPECT_EQ(count(), 2);
}

}  // namespace
