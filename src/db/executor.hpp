#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/connection.hpp"

namespace orv::db {

// The two texts that stand for SQL NULL among the parameters: the front end's sentinel, and the
// word NULL between two NUL characters. Every other text, the empty one included, is bound as TEXT.
inline constexpr std::string_view kSqlNullSentinel = "__SQL_NULL__";
inline constexpr std::string_view kSqlNullNulWrapped{"\0NULL\0", 6};

// Runs one SQL statement with its positional parameters (all texts) and answers every row it
// yields as a JSON object keyed by column name. NULL → null, INTEGER → number, REAL → number
// (NaN and infinities → null), TEXT → string (invalid UTF-8 → ""), BLOB → base64 string.
// When two columns share a name the later one wins. Throws DbError with the engine's message
// or one of this layer's texts; nothing is returned in part.
nlohmann::json run_query(Connection& conn, std::string_view sql, const std::vector<std::string>& params);

// run_query's answer written as JSON text at the end of `blocks` (see append_rows_json): joined,
// byte for byte what run_query(…).dump() gives, without building the document. On failure it
// throws as run_query does and `blocks` hold a part of the text, for the caller to drop.
void run_query_json(Connection& conn, std::string_view sql, const std::vector<std::string>& params,
                    std::vector<std::string>& blocks);

// Runs one statement that changes rows and answers the engine's change count. A statement that
// yields a row fails with "Execute returned results - did you mean to call query?" and is undone.
std::int64_t run_execute(Connection& conn, std::string_view sql, const std::vector<std::string>& params);

// How a REAL travels: a number, or null for NaN and the infinities (JSON has no words for them).
nlohmann::json real_to_json(double value);

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

}  // namespace orv::db
