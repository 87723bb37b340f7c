#include "db/json_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "core/base64.hpp"
#include "db/executor.hpp"
#include "db/statement.hpp"

namespace orv::db {
namespace {

// How nlohmann writes each ASCII byte inside a string: empty for "as it is".
struct Escapes {
  std::array<std::array<char, 7>, 128> text{};  // NUL-terminated
  std::array<unsigned char, 128> size{};
};

constexpr Escapes make_escapes() {
  Escapes e;
  constexpr char hex[] = "0123456789abcdef";
  for (int c = 0; c < 0x20; ++c) {
    e.text[c] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15], 0};
    e.size[c] = 6;
  }
  const auto two = [&e](unsigned char c, char letter) {
    e.text[c] = {'\\', letter, 0, 0, 0, 0, 0};
    e.size[c] = 2;
  };
  two('\b', 'b');
  two('\t', 't');
  two('\n', 'n');
  two('\f', 'f');
  two('\r', 'r');
  two('"', '"');
  two('\\', '\\');
  return e;
}
constexpr Escapes kEscapes = make_escapes();

// True when one of the eight bytes is a control character, `"`, `\` or not ASCII.
inline bool needs_a_look(std::uint64_t x) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  const auto has_zero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
  const std::uint64_t below_space = (x - ones * 0x20) & ~x & highs;
  return (below_space | has_zero(x ^ (ones * '"')) | has_zero(x ^ (ones * '\\')) | (x & highs)) != 0;
}

// The length of the well-formed UTF-8 sequence starting at s[0] (a byte ≥ 0x80), or 0: the same
// rules as is_valid_utf8 (no overlong forms, no surrogates, nothing above U+10FFFF).
inline std::size_t sequence_length(const unsigned char* s, std::size_t left) {
  const unsigned char c = s[0];
  std::size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (len > left || s[1] < lo || s[1] > hi) return 0;
  for (std::size_t k = 2; k < len; ++k) {
    if (s[k] < 0x80 || s[k] > 0xBF) return 0;
  }
  return len;
}

void append_column(std::string& out, const Statement& st, int column) {
  switch (st.column_type(column)) {
    case SQLITE_INTEGER: return append_json_integer(out, st.column_int(column));
    case SQLITE_FLOAT: return append_json_real(out, st.column_double(column));
    case SQLITE_TEXT: return append_json_text(out, st.column_bytes(column, false));
    case SQLITE_BLOB: {
      out.push_back('"');
      out += base64::encode(st.column_bytes(column, true));  // the alphabet needs no escapes
      out.push_back('"');
      return;
    }
    default: out.append("null", 4);
  }
}

}  // namespace

void append_json_text(std::string& out, std::string_view text) {
  const std::size_t mark = out.size();
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  out.push_back('"');
  std::size_t plain_from = 0;  // bytes [plain_from, i) are still to be copied as they are
  std::size_t i = 0;
  while (i < n) {
    // Eight at a time over the bytes that need nothing.
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, s + i, 8);
      if (needs_a_look(word)) break;
      i += 8;
    }
    if (i >= n) break;
    const unsigned char c = s[i];
    if (c < 0x80) {
      if (kEscapes.size[c]) {
        out.append(text.data() + plain_from, i - plain_from);
        out.append(kEscapes.text[c].data(), kEscapes.size[c]);
        plain_from = i + 1;
      }
      ++i;
      continue;
    }
    const std::size_t len = sequence_length(s + i, n - i);
    if (len == 0) {
      out.resize(mark);
      out.append("\"\"", 2);
      return;
    }
    i += len;
  }
  out.append(text.data() + plain_from, n - plain_from);
  out.push_back('"');
}

void append_json_real(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out.append("null", 4);
    return;
  }
  // nlohmann's own writer for doubles (what its serializer calls), so that every real reads
  // the same as in the document path; 64 bytes as its serializer's buffer.
  std::array<char, 64> buffer;
  char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

void append_json_integer(std::string& out, std::int64_t value) {
  std::array<char, 24> buffer;
  const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), static_cast<std::size_t>(r.ptr - buffer.data()));
}

void append_rows_json(Statement& st, std::vector<std::string>& blocks) {
  // The keys in the order a JSON object keeps them; the later of two same-named columns wins.
  const int columns = st.column_count();
  std::map<std::string, int> by_name;
  for (int c = 0; c < columns; ++c) {
    std::string name = st.column_name(c);
    if (!is_valid_utf8(name)) name.clear();
    by_name[std::move(name)] = c;
  }
  struct Field {
    int column;
    std::string key;  // {"name": for the first, ,"name": for the others
  };
  std::vector<Field> fields;
  fields.reserve(by_name.size());
  for (const auto& [name, column] : by_name) {
    std::string key(fields.empty() ? "{" : ",");
    append_json_text(key, name);
    key.push_back(':');
    fields.push_back({column, std::move(key)});
  }

  if (blocks.empty()) blocks.emplace_back();
  blocks.back().push_back('[');
  bool first = true;
  while (st.step()) {
    if (blocks.back().size() >= kJsonBlockSize) {
      // Room for the next rows without growing; a row longer than the slack grows its block.
      blocks.emplace_back().reserve(kJsonBlockSize + kJsonBlockSize / 4);
    }
    std::string& out = blocks.back();
    if (!first) out.push_back(',');
    first = false;
    if (fields.empty()) {
      out.append("{}", 2);
      continue;
    }
    for (const auto& field : fields) {
      out.append(field.key);
      append_column(out, st, field.column);
    }
    out.push_back('}');
  }
  blocks.back().push_back(']');
}

}  // namespace orv::db
