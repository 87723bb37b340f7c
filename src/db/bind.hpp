#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "db/statement.hpp"

namespace orv::db {

// One positional parameter of a fixed statement.
using Param = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

inline Param text(std::string_view s) { return std::string(s); }
inline Param text_or_null(const std::optional<std::string>& s) { return s ? Param(*s) : Param(nullptr); }

// Prepares `sql` and binds `params` to ?1, ?2 … in order.
inline Statement prepare(Connection& conn, std::string_view sql, std::initializer_list<Param> params = {}) {
  Statement st(conn, sql);
  int position = 1;
  for (const auto& p : params) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::nullptr_t>) st.bind_null(position);
          else if constexpr (std::is_same_v<T, std::int64_t>) st.bind_int(position, v);
          else if constexpr (std::is_same_v<T, double>) st.bind_double(position, v);
          else st.bind_text(position, v);
        },
        p);
    ++position;
  }
  return st;
}

// Runs a statement that changes rows and answers how many it changed.
std::int64_t execute(Connection& conn, std::string_view sql, std::initializer_list<Param> params = {});

// A column as text, or nothing when it is NULL or not TEXT.
std::optional<std::string> column_text_if(const Statement& st, int column);

// A column as a JSON string, or null when it is not TEXT.
nlohmann::json column_text_json(const Statement& st, int column);

// A column as an integer, or nothing when it is not an INTEGER.
std::optional<std::int64_t> column_int_if(const Statement& st, int column);

}  // namespace orv::db
