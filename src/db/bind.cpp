/*
 * Small helpers over Statement: one runs a changing statement and reports its row count, the
 * others read a column only if its stored type matches, without converting.
 */
#include "db/bind.hpp"

#include <sqlite3.h>

namespace orv::db {

std::int64_t execute(Connection& conn, std::string_view sql, std::initializer_list<Param> params) {
  Statement st = prepare(conn, sql, params);
  st.run();
  // The engine keeps this count per connection, so it is read before another statement can replace
  // it.
  return sqlite3_changes64(conn.handle());
}

std::optional<std::string> column_text_if(const Statement& st, int column) {
  if (st.column_type(column) != SQLITE_TEXT) return std::nullopt;
  return st.column_text(column);
}

nlohmann::json column_text_json(const Statement& st, int column) {
  auto text = column_text_if(st, column);
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

std::optional<std::int64_t> column_int_if(const Statement& st, int column) {
  if (st.column_type(column) != SQLITE_INTEGER) return std::nullopt;
  return st.column_int(column);
}

}  // namespace orv::db
