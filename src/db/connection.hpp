#pragma once

#include <filesystem>
#include <string>

#include "core/error.hpp"
#include "core/guarded.hpp"

struct sqlite3;

namespace orv::db {

// A failure reported by the database engine (or by this layer's own checks), carrying the text
// the caller answers with. It is an expected failure, like any other CommandError: it does not
// poison DbState, because an open transaction rolls back as its Transaction object unwinds.
class DbError : public CommandError {
 public:
  using CommandError::CommandError;
};

// The one connection to the database file. Owns the sqlite3 handle; move-only.
class Connection {
 public:
  // Opens or creates the file (URI names allowed, no engine mutex: DbState's lock guards it),
  // turns on extended result codes, a 5000 ms busy timeout, WAL journaling and foreign keys.
  static Connection open(const std::filesystem::path& file);

  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Runs one or more statements that return no rows; throws DbError with the engine's message.
  void exec(const std::string& sql);

  sqlite3* handle() const { return db_; }

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

// The managed object holding the connection behind its poisonable lock.
using DbState = Guarded<Connection>;

}  // namespace orv::db
