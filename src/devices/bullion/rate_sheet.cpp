#include "devices/bullion/rate_sheet.hpp"

#include <charconv>
#include <cmath>

namespace orv::devices::bullion {
namespace {

constexpr double kFine22K = 0.916;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The length of the white space character at the start of `s` (the set a script's \s takes:
// ASCII blanks, no-break and the other Unicode spaces, the byte-order mark), or 0.
std::size_t space_at(std::string_view s) {
  if (s.empty()) return 0;
  const char c = s[0];
  if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') return 1;
  static constexpr std::string_view kWide[] = {
      "\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
      "\u2008", "\u2009", "\u200a", "\u2028", "\u2029", "\u202f", "\u205f", "\u3000", "\ufeff"};
  for (const auto wide : kWide) {
    if (s.substr(0, wide.size()) == wide) return wide.size();
  }
  return 0;
}

std::string squeezed(std::string_view s) {
  std::string out;
  bool pending_space = false;
  while (!s.empty()) {
    if (const auto n = space_at(s)) {
      pending_space = !out.empty();
      s.remove_prefix(n);
      continue;
    }
    if (pending_space) out += ' ';
    pending_space = false;
    out += s.front();
    s.remove_prefix(1);
  }
  return out;
}

// "-", or digits and commas with an optional decimal part.
bool is_quote(std::string_view f) {
  if (f == "-") return true;
  std::size_t i = 0;
  while (i < f.size() && (is_digit(f[i]) || f[i] == ',')) ++i;
  if (i == 0) return false;
  if (i == f.size()) return true;
  if (f[i] != '.' || i + 1 == f.size()) return false;
  for (++i; i < f.size(); ++i) {
    if (!is_digit(f[i])) return false;
  }
  return true;
}

// A quote as a rate: commas dropped, a finite number above 0, else none.
std::optional<double> rate_of(std::string_view quote) {
  if (quote == "-") return std::nullopt;
  std::string plain;
  for (char c : quote) {
    if (c != ',') plain += c;
  }
  if (plain.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value) || value <= 0) {
    return std::nullopt;
  }
  return value;
}

// Fields separated by runs of spaces (only spaces: other blanks belong to the name).
struct Field {
  std::size_t begin, end;
};
std::vector<Field> fields_of(std::string_view line) {
  std::vector<Field> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i == line.size()) break;
    const std::size_t begin = i;
    while (i < line.size() && line[i] != ' ') ++i;
    out.push_back({begin, i});
  }
  return out;
}

std::optional<SheetRow> row_of(std::string line) {
  for (char& c : line) {
    if (c == '\t') c = ' ';
  }
  // A line break left inside a line (a lone CR, or U+2028/U+2029) is not part of any row.
  if (line.find('\r') != std::string::npos || line.find("\u2028") != std::string::npos ||
      line.find("\u2029") != std::string::npos) {
    return std::nullopt;
  }
  const std::string_view text(line);
  const auto fields = fields_of(text);
  if (fields.size() < 6) return std::nullopt;  // serial, name, four quotes
  const auto field = [&](std::size_t i) { return text.substr(fields[i].begin, fields[i].end - fields[i].begin); };
  const auto serial = field(0);
  for (char c : serial) {
    if (!is_digit(c)) return std::nullopt;
  }
  const std::size_t first_quote = fields.size() - 4;
  for (std::size_t i = first_quote; i < fields.size(); ++i) {
    if (!is_quote(field(i))) return std::nullopt;
  }
  const std::size_t name_begin = fields[0].end, name_end = fields[first_quote].begin;
  SheetRow row{squeezed(text.substr(name_begin, name_end - name_begin)), 0};
  auto rate = rate_of(field(first_quote));
  if (!rate) rate = rate_of(field(first_quote + 1));
  if (row.name.empty() || row.name == "-" || !rate) return std::nullopt;
  row.rate = *rate;
  return row;
}

// The text at `at` spells `word` (letters compared without regard to case).
bool spells(std::string_view name, std::size_t at, std::string_view word) {
  if (at + word.size() > name.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (upper(name[at + i]) != word[i]) return false;
  }
  return true;
}

std::size_t spaces_from(std::string_view name, std::size_t at) {
  std::size_t n = 0;
  while (at + n < name.size() && name[at + n] == ' ') ++n;
  return n;
}

// Where `first`, at least `gap` spaces, then `second` match starting at `at`: the end, or none.
std::optional<std::size_t> pair_at(std::string_view name, std::size_t at, std::string_view first, std::size_t gap,
                                   std::string_view second) {
  if (!spells(name, at, first)) return std::nullopt;
  const std::size_t after = at + first.size();
  const std::size_t spaces = spaces_from(name, after);
  if (spaces < gap || !spells(name, after + spaces, second)) return std::nullopt;
  return after + spaces + second.size();
}

// "1", optional spaces, "KG" as words, starting at or after `from`.
bool one_kg_after(std::string_view name, std::size_t from) {
  for (std::size_t q = from; q < name.size(); ++q) {
    if (name[q] != '1' || (q > 0 && is_word(name[q - 1]))) continue;
    const std::size_t kg = q + 1 + spaces_from(name, q + 1);
    if (spells(name, kg, "KG") && (kg + 2 == name.size() || !is_word(name[kg + 2]))) return true;
  }
  return false;
}

using Pattern = bool (*)(std::string_view);

template <class Test>
bool anywhere(std::string_view name, Test test) {
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (test(at)) return true;
  }
  return false;
}

// GOLD *999 *IMP, GOLD +COSTING, GOLD *999.
constexpr Pattern kGold[] = {
    [](std::string_view n) {
      return anywhere(n, [n](std::size_t at) {
        const auto end = pair_at(n, at, "GOLD", 0, "999");
        return end && spells(n, *end + spaces_from(n, *end), "IMP");
      });
    },
    [](std::string_view n) { return anywhere(n, [n](std::size_t at) { return pair_at(n, at, "GOLD", 1, "COSTING").has_value(); }); },
    [](std::string_view n) { return anywhere(n, [n](std::size_t at) { return pair_at(n, at, "GOLD", 0, "999").has_value(); }); },
};

// SILVER +COSTING, SILVER *999.*\b1 *KG\b, SILVER *999.
constexpr Pattern kSilver[] = {
    [](std::string_view n) { return anywhere(n, [n](std::size_t at) { return pair_at(n, at, "SILVER", 1, "COSTING").has_value(); }); },
    [](std::string_view n) {
      return anywhere(n, [n](std::size_t at) {
        const auto end = pair_at(n, at, "SILVER", 0, "999");
        return end && one_kg_after(n, *end);
      });
    },
    [](std::string_view n) { return anywhere(n, [n](std::size_t at) { return pair_at(n, at, "SILVER", 0, "999").has_value(); }); },
};

template <std::size_t N>
std::optional<double> pick(const std::vector<SheetRow>& rows, const Pattern (&patterns)[N], double min, double max) {
  for (const Pattern matches : patterns) {
    for (const auto& row : rows) {
      if (matches(row.name) && row.rate >= min && row.rate <= max) return row.rate;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<SheetRow> sheet_rows(std::string_view text) {
  std::vector<SheetRow> rows;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto row = row_of(std::string(line))) rows.push_back(std::move(*row));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return rows;
}

std::optional<LiveRates> read_rate_sheet(std::string_view text) {
  const auto rows = sheet_rows(text);
  const auto gold = pick(rows, kGold, 20'000, 1'000'000);
  const auto silver = pick(rows, kSilver, 20'000, 2'000'000);
  if (!gold || !silver) return std::nullopt;
  const double gold24 = *gold / 10;
  return LiveRates{round_paise(gold24 * kFine22K), round_paise(gold24), round_paise(*silver / 1000)};
}

nlohmann::json rates_json(const std::optional<LiveRates>& rates) {
  if (!rates) return nullptr;
  return {{"gold22", rates->gold22}, {"gold24", rates->gold24}, {"silver", rates->silver}};
}

double round_paise(double value) {
  if (!std::isfinite(value)) return 0;
  // The value at 15 significant digits, its decimal point moved in the text, not by
  // multiplying. to_chars and from_chars: the same in every locale.
  char text[64];
  auto written = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 14);
  std::string digits(text, written.ptr);
  const auto e = digits.find('e');
  const int exponent = std::stoi(digits.substr(e + 1));
  digits = digits.substr(0, e) + "e" + std::to_string(exponent + 2);
  double cents = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), cents);
  char whole[400];
  written = std::to_chars(whole, whole + sizeof whole, std::round(cents), std::chars_format::fixed, 0);
  const std::string back = std::string(whole, written.ptr) + "e-2";
  double rounded = 0;
  std::from_chars(back.data(), back.data() + back.size(), rounded);
  return value < 0 && rounded != 0 ? -rounded : rounded;
}

}  // namespace orv::devices::bullion
