#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::db {

class Statement;

// JSON text written straight from a statement's columns into an output buffer: the same bytes
// that nlohmann's dump(-1, ' ', false, error_handler_t::replace) writes for the document
// run_query answers, without building that document first.

// `text` as a JSON string: `"` `\` and the control characters escaped as nlohmann writes them
// (\b \t \n \f \r, the others \u00xx), every other byte as it is. Text that is not valid UTF-8
// (see is_valid_utf8) is written as "", as run_query answers it.
void append_json_text(std::string& out, std::string_view text);

// A REAL: the shortest text that reads back the same (nlohmann's form: 2.5, 1.0, 1e+300,
// -0.0), or null for NaN and the infinities.
void append_json_real(std::string& out, double value);

void append_json_integer(std::string& out, std::int64_t value);

// The size from which a long answer goes on in a new block.
inline constexpr std::size_t kJsonBlockSize = std::size_t{1} << 20;

// Steps `st` to its end and appends every row as run_query would answer it: [{…},…], each
// object's keys in byte order (nlohmann keeps them sorted), the later of two same-named columns
// winning, a name that is not valid UTF-8 read as "". The text goes on at the end of the last
// block (one is added when there is none); between two rows, once the last block holds
// kJsonBlockSize bytes, a new block is started, so that a long answer is never moved to a larger
// buffer as it grows. Throws DbError as Statement::step does; the caller drops what was appended.
void append_rows_json(Statement& st, std::vector<std::string>& blocks);

}  // namespace orv::db
