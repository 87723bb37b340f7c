/*
 * Runs a single SQL statement with text parameters and answers its rows, as a JSON document or as
 * JSON text, or its change count. All three runners go through prepare_bound first, so a wrong
 * parameter count fails before the statement is stepped. The UTF-8 and real-number rules here
 * decide how values read in the JSON document.
 */
#include "db/executor.hpp"

#include <cmath>

#include <fmt/format.h>
#include <sqlite3.h>

#include "core/base64.hpp"
#include "db/json_text.hpp"
#include "db/messages.hpp"
#include "db/statement.hpp"

namespace orv::db {
namespace {

Statement prepare_bound(Connection& conn, std::string_view sql, const std::vector<std::string>& params) {
  Statement st(conn, sql);
  const int needed = st.parameter_count();
  // SQLite reads an unbound parameter as NULL, so a short list is refused rather than run with
  // gaps.
  if (params.size() != static_cast<std::size_t>(needed)) {
    throw DbError(fmt::format(fmt::runtime(kWrongParameterCount), params.size(), needed));
  }
  for (int i = 0; i < needed; ++i) {
    const std::string& value = params[static_cast<std::size_t>(i)];
    // Only a whole-value match becomes NULL; the plain word NULL is bound as text.
    if (value == kSqlNullSentinel || value == kSqlNullNulWrapped) {
      st.bind_null(i + 1);
    } else {
      st.bind_text(i + 1, value);
    }
  }
  return st;
}

nlohmann::json column_value(const Statement& st, int column) {
  switch (st.column_type(column)) {
    case SQLITE_INTEGER: return st.column_int(column);
    case SQLITE_FLOAT: return real_to_json(st.column_double(column));
    case SQLITE_TEXT: {
      const auto text = st.column_bytes(column, false);
      // nlohmann's dump() throws on invalid UTF-8 by default, so such text is emptied here.
      return is_valid_utf8(text) ? std::string(text) : std::string();
    }
    case SQLITE_BLOB: return base64::encode(st.column_bytes(column, true));
    default: return nullptr;
  }
}

}  // namespace

nlohmann::json real_to_json(double value) {
  if (!std::isfinite(value)) return nullptr;
  return value;
}

bool is_valid_utf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // The lead byte gives the length: E2 82 AC has lead E2, so len is 3 and both later bytes must
    // lie in 80–BF. C0 and C1 fall through to the refusal, as they could only start overlong
    // forms.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;        // no overlong forms
      if (c == 0xED) hi = 0x9F;        // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;        // no overlong forms
      if (c == 0xF4) hi = 0x8F;        // nothing above U+10FFFF
    } else {
      return false;
    }
    // This must come before the reads below: a sequence cut off at the end would otherwise be read
    // past the text.
    if (i + len > n) return false;
    if (s[i + 1] < lo || s[i + 1] > hi) return false;
    for (std::size_t k = 2; k < len; ++k) {
      if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
    }
    i += len;
  }
  return true;
}

nlohmann::json run_query(Connection& conn, std::string_view sql, const std::vector<std::string>& params) {
  Statement st = prepare_bound(conn, sql, params);
  const int columns = st.column_count();
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    std::string name = st.column_name(c);
    names.push_back(is_valid_utf8(name) ? std::move(name) : std::string());
  }

  auto rows = nlohmann::json::array();
  while (st.step()) {
    auto row = nlohmann::json::object();
    // Assigning by key lets a later column overwrite an earlier one: SELECT 1 AS a, 2 AS a gives
    // {"a":2}.
    for (int c = 0; c < columns; ++c) row[names[static_cast<std::size_t>(c)]] = column_value(st, c);
    rows.push_back(std::move(row));
  }
  return rows;
}

void run_query_json(Connection& conn, std::string_view sql, const std::vector<std::string>& params,
                    std::vector<std::string>& blocks) {
  Statement st = prepare_bound(conn, sql, params);
  append_rows_json(st, blocks);
}

std::int64_t run_execute(Connection& conn, std::string_view sql, const std::vector<std::string>& params) {
  Statement st = prepare_bound(conn, sql, params);
  if (st.column_count() > 0 && !st.read_only()) {
    // A statement that both changes rows and yields them (INSERT … RETURNING) has made all its
    // changes by the time its first row is there. It runs inside a savepoint so that refusing it
    // undoes them too: a failed execute changes nothing.
    Savepoint savepoint(conn, "orvenil_execute");
    // A row means refusal; an UPDATE … RETURNING that matches nothing yields none and goes on to
    // the release.
    if (st.step()) {
      // The statement is still part-way through its rows, so it is reset before its changes are
      // rolled back.
      st.reset();
      savepoint.rollback();
      throw DbError(kExecuteReturnedRows);
    }
    savepoint.release();
  } else {
    st.run();
  }
  return sqlite3_changes64(conn.handle());
}

}  // namespace orv::db
