#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "db/connection.hpp"

namespace orv::bills {

using Json = nlohmann::json;

// The text at `key` of a JSON object; `fallback` when the key is missing, the value is not text
// or `object` is not an object.
std::string text_field(const Json& object, const std::string& key, std::string_view fallback = "");

// The number at `key` (integer or real) as a double; `fallback` otherwise.
double number_field(const Json& object, const std::string& key, double fallback = 0);

// True when `text` is empty or only white space.
bool is_blank(std::string_view text);

// `text` without white space at either end.
std::string trimmed(std::string_view text);

// `text`, or nothing when there is none or it is blank (a stored customer id of " " is no customer).
std::optional<std::string> unless_blank(std::optional<std::string> text);

// JSON text of `value`; bytes that are not UTF-8 are replaced rather than thrown on.
std::string dump_json(const Json& value);

// JSON parsed from `text`, or a discarded value when it is not JSON or nests more than 64 deep
// (stored text is read as unreadable rather than recursed into).
Json parse_json(std::string_view text);

// True while the connection is inside a transaction. A read that fails with some engine errors
// (disk full, out of memory) ends the transaction by itself; such a failure must not be shrugged
// off, or later writes would run outside it.
bool in_transaction(db::Connection& conn);

// Runs `read`, answering `fallback` when it fails with a database error that left the enclosing
// transaction open. For the reads whose failure counts as "nothing found".
template <class T, class F>
T read_or(db::Connection& conn, T fallback, F&& read) {
  try {
    return read();
  } catch (const db::DbError&) {
    if (!in_transaction(conn)) throw;
    return fallback;
  }
}

}  // namespace orv::bills
