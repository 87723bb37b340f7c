#include "db/statement.hpp"

#include <climits>
#include <utility>

#include <sqlite3.h>

#include "db/messages.hpp"

namespace orv::db {

Statement::Statement(Connection& conn, std::string_view sql) : conn_(conn) {
  sqlite3* db = conn.handle();
  if (sql.size() >= static_cast<std::size_t>(INT_MAX)) throw DbError(sqlite3_errstr(SQLITE_TOOBIG));
  const char* const end = sql.data() + sql.size();
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail) != SQLITE_OK) {
    throw DbError(sqlite3_errmsg(db));
  }
  if (!stmt_) throw DbError(kNoStatement);

  // Whatever follows the first statement must compile to nothing: only blanks and comments.
  // Preparing it is the engine's own reading of "nothing"; a second statement, text that does
  // not compile, or bytes the engine stops at (a NUL) all count as more than one statement.
  const char* rest = tail;
  while (rest < end) {
    sqlite3_stmt* next = nullptr;
    const char* after = nullptr;
    const int rc = sqlite3_prepare_v2(db, rest, static_cast<int>(end - rest), &next, &after);
    if (next || rc != SQLITE_OK || after <= rest) {
      sqlite3_finalize(next);
      sqlite3_finalize(std::exchange(stmt_, nullptr));
      throw DbError(kMultipleStatements);
    }
    rest = after;
  }
}

Statement::Statement(Statement&& other) noexcept : conn_(other.conn_), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::fail() const { throw DbError(sqlite3_errmsg(conn_.handle())); }

int Statement::parameter_count() const { return sqlite3_bind_parameter_count(stmt_); }

void Statement::bind_null(int position) {
  if (sqlite3_bind_null(stmt_, position) != SQLITE_OK) fail();
}

void Statement::bind_text(int position, std::string_view text) {
  if (sqlite3_bind_text64(stmt_, position, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
    fail();
  }
}

void Statement::bind_int(int position, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, position, value) != SQLITE_OK) fail();
}

void Statement::bind_double(int position, double value) {
  if (sqlite3_bind_double(stmt_, position, value) != SQLITE_OK) fail();
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail();
}

void Statement::run() {
  if (step()) throw DbError(kExecuteReturnedRows);
}

void Statement::reset() { sqlite3_reset(stmt_); }

int Statement::column_count() const { return sqlite3_column_count(stmt_); }

std::string Statement::column_name(int column) const {
  const char* name = sqlite3_column_name(stmt_, column);
  if (!name) throw DbError(sqlite3_errstr(SQLITE_NOMEM));
  return name;
}

int Statement::column_type(int column) const { return sqlite3_column_type(stmt_, column); }

std::int64_t Statement::column_int(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::column_double(int column) const { return sqlite3_column_double(stmt_, column); }

std::string_view Statement::column_bytes(int column, bool blob) const {
  // The pointer first, then the size: reading the size first could see a value about to be converted.
  const void* data = blob ? sqlite3_column_blob(stmt_, column) : static_cast<const void*>(sqlite3_column_text(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  if (!data) {
    // NULL pointers come with a zero size for empty values; anything else is an allocation failure.
    if (size != 0 || sqlite3_errcode(conn_.handle()) == SQLITE_NOMEM) fail();
    return {};
  }
  return {static_cast<const char*>(data), static_cast<std::size_t>(size)};
}

bool Statement::read_only() const { return sqlite3_stmt_readonly(stmt_) != 0; }

void exec_one(Connection& conn, std::string_view sql) {
  Statement st(conn, sql);
  st.run();
}

Transaction::Transaction(Connection& conn) : conn_(conn) { exec_one(conn_, "BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (open_) sqlite3_exec(conn_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  exec_one(conn_, "COMMIT");  // on failure the transaction stays open and rolls back on unwinding
  open_ = false;
}

Savepoint::Savepoint(Connection& conn, std::string name) : conn_(conn), name_("\"" + std::move(name) + "\"") {
  exec_one(conn_, "SAVEPOINT " + name_);
}

Savepoint::~Savepoint() {
  if (!open_) return;
  const std::string undo = "ROLLBACK TO " + name_ + "; RELEASE " + name_;
  sqlite3_exec(conn_.handle(), undo.c_str(), nullptr, nullptr, nullptr);
}

void Savepoint::release() {
  exec_one(conn_, "RELEASE " + name_);
  open_ = false;
}

void Savepoint::rollback() {
  exec_one(conn_, "ROLLBACK TO " + name_);
  release();
}

}  // namespace orv::db
