#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/connection.hpp"

struct sqlite3_stmt;

namespace orv::db {

// One prepared statement; finalized when it goes out of scope. Every failure throws DbError
// with the engine's message.
class Statement {
 public:
  // Compiles exactly one statement. Blanks and comments may follow it; anything else fails with
  // "Multiple statements provided", and a text with no statement at all with "No statement provided".
  Statement(Connection& conn, std::string_view sql);

  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  int parameter_count() const;
  // Positions start at 1, as in the SQL text (?1, ?2 …).
  void bind_null(int position);
  void bind_text(int position, std::string_view text);
  void bind_int(int position, std::int64_t value);
  void bind_double(int position, double value);

  // Runs to the next row: true when one is there to read, false when the statement is done.
  bool step();
  // Steps once and expects the statement to be done; one that yields a row fails with
  // "Execute returned results - did you mean to call query?".
  void run();
  // Back to the start, ready to run again; bindings stay.
  void reset();

  int column_count() const;
  std::string column_name(int column) const;
  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
  int column_type(int column) const;
  std::int64_t column_int(int column) const;
  double column_double(int column) const;
  // The bytes of a TEXT or BLOB value (valid until the next step).
  std::string_view column_bytes(int column, bool blob) const;
  std::string column_text(int column) const { return std::string(column_bytes(column, false)); }

  // True when running the statement cannot change the database file.
  bool read_only() const;

  sqlite3_stmt* handle() const { return stmt_; }

 private:
  [[noreturn]] void fail() const;
  Connection& conn_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs one statement that yields no rows, with no parameters.
void exec_one(Connection& conn, std::string_view sql);

// A transaction that rolls back when it goes out of scope uncommitted. BEGIN IMMEDIATE takes the
// write lock at once, so a guarded command never meets "database is locked" half-way through.
class Transaction {
 public:
  explicit Transaction(Connection& conn);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  void commit();

 private:
  Connection& conn_;
  bool open_ = true;
};

// A named savepoint: nests inside a transaction or starts one. Rolled back and released when it
// goes out of scope unreleased.
class Savepoint {
 public:
  Savepoint(Connection& conn, std::string name);
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;
  ~Savepoint();

  void release();
  void rollback();

 private:
  Connection& conn_;
  std::string name_;
  bool open_ = true;
};

}  // namespace orv::db
